/*
 * Gives the shared client sheet window its Excel captions, file masks, help topic and fallback
 * format. The class adds no behaviour of its own: the constructor hands the call, one Face and the
 * parent to ClientSheetWindow.
 */
#include "counterparties/ui/ask_xls.h"

using namespace Qt::Literals::StringLiterals;

// The default file, the preferred mask and the fallback all name XLSX, and the preferred mask
// repeats an entry of fileMasks word for word, so a change to one needs the others checked.
Ask_XLS::Ask_XLS(const ProcedureCall &call, QWidget *parent)
    : ClientSheetWindow(call,
                        Face{
                            .procedure = u"Ask_XLS"_s,
                            .defaultFile = u"Clients.xlsx"_s,
                            .prompt = u"Имя файла в формате Microsoft Excel (XLS)"_s,
                            .formatName = u"XLS"_s,
                            .viewTip = u"Просмотр файла XLS\nв MS Excel"_s,
                            .windowIcon = u"Z_Excel.ico"_s,
                            .helpTopic = u"ContrExcel.htm"_s,
                            .fileMasks = u"MS Excel (*.xls);;MS Excel 2007 (*.xlsx);;DBase IV (*.dbf);;Все файлы (*)"_s,
                            .preferredMask = u"MS Excel 2007 (*.xlsx)"_s,
                            .openFailedText = u"Не удалось открыть файл:| "_s,
                            .fallback = ClientSheetFile::Format::Xlsx,
                        },
                        parent)
{
}
