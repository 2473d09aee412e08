/*
 * Checks reading of XLSX and ODS sheets, writing of ODS, and the errors for packages that hold no
 * usable sheet. Test workbooks are put together from XML text by writePackage(), so each can
 * contain the odd but valid forms that matter to the reader. What was read is compared through
 * cellDescription(), which puts the kind, value and shown text of a cell into one string. Rows and
 * columns are counted from 1, and the two numbers given to a read function limit the rows and the
 * columns.
 */
#include "platform/spreadsheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/runtimeerrors.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A number is written as its value, a slash and its shown text, which may be missing:
// "number:12.5/". Seventeen digits tell any two doubles apart, so a value that lost precision
// cannot pass as equal.
QString cellDescription(const SheetCell &cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        return u"empty"_s;
    case SheetCell::Kind::Text:
        return u"text:"_s + cell.text;
    case SheetCell::Kind::Number:
        return u"number:"_s + QString::number(cell.number, 'g', 17) + u"/"_s + cell.text;
    }
    return {};
}

struct Expected
{
    int row;
    int column;
    QString cell;
};

void expectCells(const SheetData &data, const std::vector<Expected> &cells)
{
    for (const Expected &e : cells) {
        // Names the cell in a failure message the way a spreadsheet does, for example B3 for row
        // 3, column 2.
        SCOPED_TRACE(Spreadsheet::columnName(e.column).toStdString() + std::to_string(e.row));
        EXPECT_EQ(cellDescription(data.cell(e.row, e.column)), e.cell);
    }
}

QString writePackage(const QTemporaryDir &dir, const QString &name, const QList<std::pair<QString, QByteArray>> &parts)
{
    ZipPackageWriter zip;
    for (const auto &part : parts)
        zip.add(part.first, part.second);
    const QString path = dir.filePath(name);
    // EXPECT and not ASSERT, because GoogleTest allows ASSERT only in functions that return void.
    // After a failed write the path is still returned, and the test then fails at reading too.
    EXPECT_TRUE(zip.write(path).ok());
    return path;
}

// A workbook as spreadsheet programs write it: the sheet found through the
// relationships (not at its usual name), shared strings with rich-text runs,
// an inline string, a code kept by a format of zeros, rows and cells that
// skip places.
QString sampleXlsx(const QTemporaryDir &dir)
{
    // The first sheet in this list is the one to read. It points to rId7, while rId1 and the lower
    // sheetId belong to the second, so neither number may decide the choice.
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Контрагенты" sheetId="3" r:id="rId7"/><sheet name="Другой" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    // The wanted sheet comes second here and has an absolute target, whereas the other is relative
    // to the xl folder. A reader that took the first relationship or sheet1.xml would return
    // "wrong sheet".
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/data.xml"/>
</Relationships>)";
    // The runs of the second string join to "Банк ВТБ". The text inside rPh is a reading aid and
    // must not be added to it.
    const QByteArray shared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>ООО «Ромашка»</t></si>
<si><r><t>Банк </t></r><r><rPr><b/></rPr><t>ВТБ</t></r><rPh><t>ignored</t></rPh></si>
</sst>)";
    // A cell's s attribute is an index from 0 into cellXfs: s="1" leads to format 164 with nine
    // zeros, which shows 44525974 as 044525974.
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="000000000"/></numFmts>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="4"/></cellXfs></styleSheet>)";
    // In row 3 the cells stand in the order B, H, F, E, and rows 2 and 5 are left out, so places
    // have to come from the r attributes and not from counting elements.
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>Строка в ячейке</t></is></c></row>
<row r="3"><c r="B3" t="s"><v>1</v></c><c r="H3" s="1"><v>44525974</v></c><c r="F3"><v>4.0702810538000002E+19</v></c><c r="E3" s="2"><v>12.5</v></c></row>
<row r="4"><c r="A4" t="b"><v>1</v></c><c r="Z4"><v>7</v></c></row>
<row r="6"><c r="A6"><v>1</v></c></row>
</sheetData></worksheet>)";
    const QByteArray other = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>)";
    return writePackage(dir, u"book.xlsx"_s,
                        {{u"[Content_Types].xml"_s, "<Types/>"},
                         {u"xl/workbook.xml"_s, workbook},
                         {u"xl/_rels/workbook.xml.rels"_s, rels},
                         {u"xl/sharedStrings.xml"_s, shared},
                         {u"xl/styles.xml"_s, styles},
                         {u"xl/worksheets/sheet1.xml"_s, other},
                         {u"xl/worksheets/data.xml"_s, sheet}});
}

TEST(SpreadsheetXlsx, ReadsTheFirstSheetThroughItsRelationship)
{
    QTemporaryDir dir;
    // Row 6 and column Z, the 26th, lie beyond the limits of 5 and 22. They are left out without
    // an error.
    const Result<SheetData> data = Spreadsheet::readXlsx(sampleXlsx(dir), 5, 22);
    ASSERT_TRUE(data.ok()) << data.error().text.toStdString();
    // The account number in F3 is beyond what a double holds exactly: near 4e19 neighbouring
    // doubles are 8192 apart. That is why its last printed digits differ from those in the XML.
    expectCells(*data, {
                           {1, 1, u"text:ООО «Ромашка»"_s},
                           {1, 2, u"empty"_s},
                           {1, 3, u"text:Строка в ячейке"_s},
                           {2, 1, u"empty"_s},
                           {3, 2, u"text:Банк ВТБ"_s},
                           {3, 8, u"number:44525974/044525974"_s},
                           {3, 6, u"number:4.0702810537999999e+19/"_s},
                           {3, 5, u"number:12.5/"_s},
                           {4, 1, u"number:1/"_s},
                           {4, 26, u"empty"_s}, // past the columns read
                           {6, 1, u"empty"_s},  // past the rows read
                       });
}

QByteArray odsContent(const QByteArray &rows)
{
    // The rows go into the first of two tables. The column element with its 1024 repeats describes
    // columns only and must not produce cells.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
<office:body><office:spreadsheet><table:table table:name="Лист1"><table:table-column table:number-columns-repeated="1024"/>)"
        + rows + "</table:table><table:table table:name=\"Second\"/></office:spreadsheet></office:body></office:document-content>";
}

TEST(SpreadsheetOds, ExpandsRepeatedCellsAndRows)
{
    QTemporaryDir dir;
    // Rows add up as 1 header row, 2 equal ones, 3 empty ones and then row 7. In rows 2 and 3 the
    // repeated text fills columns 1 to 3, the number takes 4, the covered cell uses up 5 and the
    // boolean lands in 6. Losing any repeat would shift what follows.
    const QByteArray rows = R"(
<table:table-header-rows><table:table-row><table:table-cell office:value-type="string"><text:p>Имя</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="string"><text:p>D1</text:p></table:table-cell></table:table-row></table:table-header-rows>
<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="string" table:number-columns-repeated="3"><text:p>а<text:s text:c="3"/>б<text:span>в</text:span></text:p><text:p>вторая</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="44525974"><text:p>044525974</text:p></table:table-cell><table:covered-table-cell/><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>ИСТИНА</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="4.07028105380000E+019"><text:p>4,07E+19</text:p></table:table-cell><table:table-cell table:number-columns-repeated="1000" office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)";
    const QString path = writePackage(dir, u"book.ods"_s, {{u"mimetype"_s, "application/vnd.oasis.opendocument.spreadsheet"}, {u"content.xml"_s, odsContent(rows)}});
    // The row limit is far above the 7 rows expected, so it is not the limit that keeps the result
    // small.
    const Result<SheetData> data = Spreadsheet::readOds(path, 100000, 22);
    ASSERT_TRUE(data.ok()) << data.error().text.toStdString();
    // text:s with a count of 3 stands for three blanks, the span adds its text without a break,
    // and the second paragraph starts a new line in the cell.
    const QString repeated = u"text:а   бв\nвторая"_s;
    expectCells(*data, {
                           {1, 1, u"text:Имя"_s},
                           {1, 3, u"empty"_s},
                           {1, 4, u"text:D1"_s},
                           {2, 1, repeated},
                           {2, 3, repeated},
                           {2, 4, u"number:44525974/044525974"_s},
                           {2, 5, u"empty"_s},
                           {2, 6, u"number:1/ИСТИНА"_s},
                           {3, 3, repeated},
                           {3, 6, u"number:1/ИСТИНА"_s},
                           {4, 1, u"empty"_s},
                           {7, 1, u"number:4.0702810537999999e+19/4,07E+19"_s},
                           {7, 22, u"text:x"_s},
                           {7, 23, u"empty"_s},
                       });
    EXPECT_EQ(data->rows.size(), 7); // the million empty rows add nothing
    // The text repeated 1000 times from column 2 would reach column 1001; the limit of 22 cuts it.
    EXPECT_EQ(data->rows[6].size(), 22);

    // This limit falls inside a repeated row: row 1 and the first copy of the next are kept, the
    // second copy is not.
    const Result<SheetData> cut = Spreadsheet::readOds(path, 2, 22);
    ASSERT_TRUE(cut.ok());
    EXPECT_EQ(cut->rows.size(), 2);
}

TEST(SpreadsheetOds, WrittenDocumentReadsBack)
{
    QTemporaryDir dir;
    SheetData sheet;
    sheet.set(1, 1, SheetCell::ofText(u"Заголовок"_s));
    // These characters have a meaning in XML, so the writer has to escape them for the text to
    // come back.
    sheet.set(1, 3, SheetCell::ofText(u"<&>\"'"_s));
    // OpenDocument folds runs of blanks and drops leading ones, so they and the tab survive only
    // when written as elements of their own.
    sheet.set(2, 1, SheetCell::ofText(u"  два  пробела\tтаб"_s));
    sheet.set(2, 2, SheetCell::ofText(u"строка 1\nстрока 2"_s));
    sheet.set(2, 4, SheetCell::ofNumber(1234567890123.0));
    sheet.set(3, 2, SheetCell::ofNumber(-0.25));
    Spreadsheet::OdsLayout layout;
    // Two widths for a sheet that reaches column 4: columns without a width must still be written.
    layout.columnWidthsMm = {50, 50};
    const QString path = dir.filePath(u"out.ods"_s);
    ASSERT_TRUE(Spreadsheet::writeOds(path, sheet, layout).ok());

    const Result<SheetData> back = Spreadsheet::readOds(path, 100, 22);
    ASSERT_TRUE(back.ok()) << back.error().text.toStdString();
    expectCells(*back, {
                           {1, 1, u"text:Заголовок"_s},
                           {1, 2, u"empty"_s},
                           {1, 3, u"text:<&>\"'"_s},
                           {2, 1, u"text:  два  пробела\tтаб"_s},
                           {2, 2, u"text:строка 1\nстрока 2"_s},
                           {2, 3, u"empty"_s},
                           {2, 4, u"number:1234567890123/1234567890123"_s},
                           {3, 2, u"number:-0.25/-0.25"_s},
                       });
    ZipPackageReader zip;
    ASSERT_TRUE(zip.open(path).ok());
    // OpenDocument wants mimetype as the first entry, so that the type can be recognised from the
    // start of the file. value(0) gives an empty name for an empty list, which fails here without
    // a crash.
    EXPECT_EQ(zip.entryNames().value(0), u"mimetype"_s);
    EXPECT_TRUE(QString::fromUtf8(*zip.read(u"content.xml"_s)).contains(u"fo:font-weight=\"bold\""_s));
}

TEST(Spreadsheet, RefusesPackagesOfAnotherKind)
{
    QTemporaryDir dir;
    // The package has an XLSX name, a text document's type and no content, and serves both readers
    // below. The file name alone must not make it acceptable.
    const QString odt = writePackage(dir, u"letter.xlsx"_s, {{u"mimetype"_s, "application/vnd.oasis.opendocument.text"}});
    const QString noSheet = writePackage(dir, u"nosheet.xlsx"_s,
                                         {{u"xl/workbook.xml"_s, "<workbook><sheets/></workbook>"}});
    const QString broken = writePackage(dir, u"broken.ods"_s, {{u"content.xml"_s, "<office:document-content><unclosed"}});
    struct Case
    {
        const char *name;
        Result<SheetData> result;
    };
    // The reads run while this table is being built; the loop afterwards only looks at their
    // results.
    const Case cases[] = {
        {"xlsx without workbook", Spreadsheet::readXlsx(odt, 10, 10)},
        {"ods without content", Spreadsheet::readOds(odt, 10, 10)},
        {"workbook without sheets", Spreadsheet::readXlsx(noSheet, 10, 10)},
        {"broken xml", Spreadsheet::readOds(broken, 10, 10)},
        {"missing", Spreadsheet::readXlsx(dir.filePath(u"none.xlsx"_s), 10, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result.ok());
        // All these failures share one message number, so the reason has to be in ErrorText, which
        // may not be empty.
        EXPECT_EQ(c.result.error().messageNo, 23);
        EXPECT_FALSE(c.result.error().argValue(u"ErrorText"_s).isEmpty());
    }
}

TEST(Spreadsheet, ColumnNames)
{
    // Letters count from 1 to 26 with no zero, so the length grows right after a Z: 26 is Z and 27
    // is AA; 702 = 26 * 26 + 26 is ZZ and 703 is AAA.
    const std::pair<int, const char *> cases[] = {{1, "A"}, {15, "O"}, {22, "V"}, {26, "Z"}, {27, "AA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto &[column, name] : cases)
        EXPECT_EQ(Spreadsheet::columnName(column), QLatin1StringView(name));
}

} // namespace
