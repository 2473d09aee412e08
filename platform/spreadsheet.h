#pragma once

#include <QList>
#include <QString>

#include "platform/result.h"

// One cell of a sheet as a spreadsheet program holds it.
struct SheetCell
{
    enum class Kind { Empty, Text, Number };

    Kind kind = Kind::Empty;
    // A text cell's text. For a number, the text its number format shows,
    // where the reader can tell it (ODS stores it; an XLSX format of zeros,
    // "000000000", is applied); empty when only the value is known.
    QString text;
    double number = 0.0;

    static SheetCell ofText(QString text) { return {Kind::Text, std::move(text), 0.0}; }
    static SheetCell ofNumber(double value, QString shown = {}) { return {Kind::Number, std::move(shown), value}; }
    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
};

// The cells of one sheet: rows[0] is row 1, rows[r][0] column A. Rows and
// cells past the last one given are empty; cell() answers for any place.
struct SheetData
{
    QList<QList<SheetCell>> rows;

    // 1-based row and column.
    const SheetCell &cell(int row, int column) const;
    // Sets a cell, growing the rows as needed (1-based).
    void set(int row, int column, SheetCell cell);
};

// Reading and writing the program's own spreadsheets, with no office
// program: XLSX (Office Open XML) and ODS (OpenDocument), zip packages read
// with ZipPackageReader and pugixml.
namespace Spreadsheet {

// Reads the first sheet. Rows past `maxRows` and columns past `maxColumns`
// are never read. Errors: message 23 (code 2 for a missing file, 36 for a
// file that is no workbook of that kind or is damaged).
Result<SheetData> readXlsx(const QString &fileName, int maxRows, int maxColumns);
Result<SheetData> readOds(const QString &fileName, int maxRows, int maxColumns);

// What the ODS writer needs besides the cells.
struct OdsLayout
{
    QString sheetName = QStringLiteral("Лист1");
    // Widths in millimetres of the first columns; later columns keep the default.
    QList<double> columnWidthsMm;
    // Row 1 in bold.
    bool boldHeader = true;
};

// The whole ODS document in memory: `mimetype` stored first, then the
// content, styles, meta and manifest.
Result<QByteArray> odsBytes(const SheetData &sheet, const OdsLayout &layout);
// Written whole (WholeFile): an old file stays when anything fails.
Result<void> writeOds(const QString &fileName, const SheetData &sheet, const OdsLayout &layout);

// "A" for 1, "V" for 22, "AA" for 27.
QString columnName(int column);

} // namespace Spreadsheet
