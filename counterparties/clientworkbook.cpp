#include "counterparties/clientworkbook.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include "counterparties/clientsheet.h"
#include "platform/filehelpers.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

Result<void> writeClientWorkbook(const QString &fileName, const SheetData &sheet)
{
    // libxlsxwriter writes to a file of its own; the workbook is made in a
    // private folder and then written over the target whole.
    QTemporaryDir folder(GetTempFolder() + u"xlsx-XXXXXX"_s);
    if (!folder.isValid())
        return WholeFile::failure(fileName, u"не удалось создать временную папку"_s);
    const QString temporary = folder.filePath(u"book.xlsx"_s);
    const QByteArray nativeName = QFile::encodeName(temporary);

    lxw_workbook *book = workbook_new(nativeName.constData());
    if (!book)
        return WholeFile::failure(fileName, u"не удалось создать книгу"_s);
    lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format *header = workbook_add_format(book);
    format_set_num_format(header, "@");
    format_set_bold(header);
    format_set_font_size(header, 10);
    format_set_font_color(header, 0x800000); // colour index 9 of the classic palette
    lxw_format *headerNumber = workbook_add_format(book);
    format_set_bold(headerNumber);
    format_set_font_size(headerNumber, 10);
    format_set_font_color(headerNumber, 0x800000);
    worksheet_set_column(ws, 0, ClientSheet::LastTextColumn - 1, 30, text);

    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell> &cells = sheet.rows[r];
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const SheetCell &cell = cells[c];
            const bool textColumn = c < ClientSheet::LastTextColumn;
            lxw_format *format = r == 0 ? (textColumn ? header : headerNumber) : (textColumn ? text : nullptr);
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            if (cell.kind == SheetCell::Kind::Text)
                worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), format);
            else if (cell.kind == SheetCell::Kind::Number)
                worksheet_write_number(ws, row, col, cell.number, format);
        }
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return WholeFile::failure(fileName, QString::fromUtf8(lxw_strerror(closed)));

    QFile made(temporary);
    if (!made.open(QIODevice::ReadOnly))
        return WholeFile::failure(fileName, made.errorString());
    return WholeFile::write(fileName, made.readAll());
}
