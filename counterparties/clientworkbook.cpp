/*
 * Turns a sheet held in memory into a workbook file. The book is built under a temporary name,
 * closed, read back and handed to the whole-file writer, so the target is not touched until the
 * book is complete. Cell formats are a state of the workbook object: a format is applied first and
 * the cells written after it take it.
 */
#include "counterparties/clientworkbook.h"

#include <QFile>
#include <QTemporaryDir>

#include "counterparties/clientsheet.h"
#include "counterparties/xlsxexportclass.h"
#include "platform/filehelpers.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The header row: bold, size 10, dark red (colour 9 of the classic palette).
void headerFormat(XlsxExportClass &x, bool textColumn)
{
    x.ResetFormat();
    x.FORMAT.FONTSTYLE = 700;
    x.FORMAT.FONTSIZE = 10;
    x.FORMAT.FONTCOLOR = 0x000080;
    // The "@" format marks cells as text, so that codes made of digits keep their leading zeros.
    if (textColumn)
        x.FORMAT.EXCELMASK = u"@"_s;
    x.ApplyFormat();
}

void dataFormat(XlsxExportClass &x, bool textColumn)
{
    x.ResetFormat();
    if (textColumn) {
        x.FORMAT.EXCELMASK = u"@"_s;
        x.ApplyFormat();
    }
}

} // namespace

Result<void> writeClientWorkbook(const QString &fileName, const SheetData &sheet)
{
    // The workbook is made in a private folder and then written over the
    // target whole. This may run on a worker thread: the workbook shows no
    // message box and its failure comes back to the caller.
    QTemporaryDir folder(GetTempFolder() + u"xlsx-XXXXXX"_s);
    // The folder object deletes the folder with its contents when the function returns, by
    // whichever path.
    if (!folder.isValid())
        return WholeFile::failure(fileName, u"не удалось создать временную папку"_s);
    const QString temporary = folder.filePath(u"book.xlsx"_s);

    XlsxExportClass x;
    x.setShowMessages(false);
    // The error text is read when the lambda is called, so it belongs to the step that has just
    // failed.
    const auto failed = [&] {
        return WholeFile::failure(fileName, x.errorText().isEmpty() ? u"не удалось создать книгу"_s : x.errorText());
    };
    if (!x.NewXlsxReport({}, 0, 0, 0, 1, 0, temporary))
        return failed();

    dataFormat(x, true);
    x.SetColumns(1, ClientSheet::LastTextColumn, 30);
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell> &cells = sheet.rows[r];
        bool textColumns = true;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const SheetCell &cell = cells[c];
            // The index counts from 0 and LastTextColumn from 1, so "less than" takes in the last
            // text column itself.
            const bool textColumn = c < ClientSheet::LastTextColumn;
            // The format is changed at the start of a row and where text columns give way to the
            // others, not at each cell.
            if (c == 0 || textColumn != textColumns) {
                textColumns = textColumn;
                if (r == 0)
                    headerFormat(x, textColumn);
                else
                    dataFormat(x, textColumn);
            }
            const int row = int(r) + 1;
            const int column = int(c) + 1;
            // A cell of another kind is skipped and stays unwritten, yet it still takes up its
            // column.
            if (cell.kind == SheetCell::Kind::Text)
                x.WriteText(row, column, cell.text);
            else if (cell.kind == SheetCell::Kind::Number)
                x.WriteNumber(row, column, cell.number);
        }
    }
    // The book must be closed before it is read back, since closing is what completes the file.
    if (!x.CloseXlsxReport({}))
        return failed();

    QFile made(temporary);
    if (!made.open(QIODevice::ReadOnly))
        return WholeFile::failure(fileName, made.errorString());
    return WholeFile::write(fileName, made.readAll());
}
