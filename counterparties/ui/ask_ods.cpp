/*
 * Sets up the counterparty sheet window for Libre Calc files. It only hands the base class its
 * texts, file masks and fallback format; the behaviour itself comes from ClientSheetWindow.
 */
#include "counterparties/ui/ask_ods.h"

using namespace Qt::Literals::StringLiterals;

// Designated initialisers must follow the order in which Face declares its members, so a new
// setting has to be inserted at its declared place.
Ask_ODS::Ask_ODS(const ProcedureCall &call, QWidget *parent)
    : ClientSheetWindow(call,
                        Face{
                            .procedure = u"Ask_ODS"_s,
                            .defaultFile = u"Clients.ods"_s,
                            .prompt = u"Имя файла в формате Libre Calc (ODS)"_s,
                            .formatName = u"ODS"_s,
                            .viewTip = u"Просмотр файла в \nLibre Calc"_s,
                            .windowIcon = u"z_ooc1.ico"_s,
                            .helpTopic = QString(),
                            .fileMasks = u"Libre Calc (*.ods);;MS Excel (*.xls);;Все файлы (*)"_s,
                            .preferredMask = u"Libre Calc (*.ods)"_s,
                            .openFailedText = u"Не удалось открыть файл в Libre Calc:| "_s,
                            .fallback = ClientSheetFile::Format::Ods,
                        },
                        parent)
{
}
