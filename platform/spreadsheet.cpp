/*
 * Reads the first sheet of an XLSX package into a grid of cells in memory. readXlsx opens the zip,
 * follows the workbook's relationships to the sheet's part, and loads shared strings and styles
 * before the cells, since a cell may hold just an index into either. Those two tables may be
 * absent; the workbook, its relationships and the sheet must be there. Failures travel back as
 * Result errors, so a caller gets no half-read grid.
 */
#include "platform/spreadsheet.h"

#include <cmath>

#include <pugixml.hpp>

#include <QHash>

#include "platform/runtimeerrors.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

// A place outside the stored grid answers with one shared empty cell. A reference into the grid
// holds until rows next change, as set() may move the cells.
const SheetCell &SheetData::cell(int row, int column) const
{
    static const SheetCell empty;
    if (row < 1 || row > rows.size())
        return empty;
    const QList<SheetCell> &cells = rows[row - 1];
    if (column < 1 || column > cells.size())
        return empty;
    return cells[column - 1];
}

// Rows are ragged: set(3, 2, x) on an empty sheet leaves two rows without cells and a third whose
// first cell is Empty. A row or column below 1 is ignored.
void SheetData::set(int row, int column, SheetCell cell)
{
    if (row < 1 || column < 1)
        return;
    if (rows.size() < row)
        rows.resize(row);
    QList<SheetCell> &cells = rows[row - 1];
    if (cells.size() < column)
        cells.resize(column);
    cells[column - 1] = std::move(cell);
}

namespace Spreadsheet {

// The letters have no zero digit, hence column - 1 in both steps. For 28: 27 % 26 = 1 gives B,
// then 27 / 26 = 1 gives A, so AB. Zero or less gives an empty name.
QString columnName(int column)
{
    QString name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

namespace {

// Success with a null pointer means an optional part is absent; one that is present but damaged is
// still an error. Otherwise the pointer is the caller's own doc, which has to outlive the nodes
// taken from it.
Result<pugi::xml_document *> parsePart(const ZipPackageReader &zip, const QString &part, pugi::xml_document &doc,
                                       bool optional = false)
{
    if (optional && !zip.contains(part))
        return nullptr;
    Result<QByteArray> bytes = zip.read(part);
    if (!bytes)
        return bytes.error();
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes->constData(), size_t(bytes->size()));
    if (!parsed)
        return ZipPackageReader::loadError(zip.fileName(), RuntimeError::FileCorrupt,
                         u"часть %1 повреждена: %2"_s.arg(part, QString::fromUtf8(parsed.description())));
    return &doc;
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The text of a shared or inline string: every <t> of the plain text and of
// the rich-text runs, without the phonetic hints.
QString stringItemText(const pugi::xml_node &item)
{
    QString text;
    for (pugi::xml_node child : item.children()) {
        const std::string_view name = child.name();
        if (name == "t")
            text += utf8(child.text().get());
        else if (name == "r")
            text += utf8(child.child("t").text().get());
    }
    return text;
}

// Column number of a reference such as "AB12"; 0 when it has no letters.
int referenceColumn(const char *ref)
{
    // For AB12: A gives 1, B gives 1 * 26 + 2 = 28, and the digit ends the loop.
    int column = 0;
    for (const char *p = ref; *p; ++p) {
        const char c = *p;
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + (c - 'a' + 1);
        else
            break;
        // Ends a long run of letters before the int can overflow.
        if (column > 100000)
            return 0;
    }
    return column;
}

// A number format made of zeros only ("000000000") shows a whole number
// padded to that many digits; the width is 0 for any other format.
int zeroPaddedWidth(const QString &code)
{
    QString plain = code;
    plain.remove(u'"');
    plain.remove(u'\\');
    if (plain.isEmpty() || plain.size() > 30)
        return 0;
    for (QChar c : plain)
        if (c != u'0')
            return 0;
    return int(plain.size());
}

// Whole numbers from 0 to below 1e15 get a text, a range where a double holds integers exactly;
// anything else gives an empty one. 123 with width 9 becomes 000000123, and a number longer than
// the width is not cut.
QString paddedWhole(double value, int width)
{
    if (width <= 0 || !std::isfinite(value) || value < 0 || value >= 1e15 || value != std::floor(value))
        return {};
    return u"%1"_s.arg(qint64(value), width, 10, QChar(u'0'));
}

struct XlsxStyles
{
    // Zero-padding width of each cell format (index of cellXfs).
    QList<int> padWidth;
};

XlsxStyles readStyles(const pugi::xml_document &doc)
{
    XlsxStyles styles;
    const pugi::xml_node root = doc.child("styleSheet");
    QHash<int, QString> codes;
    for (pugi::xml_node fmt : root.child("numFmts").children("numFmt"))
        codes.insert(fmt.attribute("numFmtId").as_int(), utf8(fmt.attribute("formatCode").value()));
    // Every xf adds an entry, even of width 0, because a cell's s attribute is a position in this
    // list.
    for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
        const int id = xf.attribute("numFmtId").as_int();
        // Built-in format 1 is "0": a whole number as it is.
        styles.padWidth.append(id == 1 ? 1 : zeroPaddedWidth(codes.value(id)));
    }
    return styles;
}

// The first sheet's part: through the workbook's relationships, where the
// package says it lies.
Result<QString> firstSheetPart(const ZipPackageReader &zip)
{
    pugi::xml_document workbook;
    if (auto r = parsePart(zip, u"xl/workbook.xml"_s, workbook); !r)
        return r.error();
    const pugi::xml_node sheet = workbook.child("workbook").child("sheets").child("sheet");
    if (!sheet)
        return ZipPackageReader::loadError(zip.fileName(), RuntimeError::FileCorrupt, u"в книге нет ни одного листа"_s);
    QString id;
    // The namespace prefix is the file's choice, so the relationship id is matched by its ending;
    // the colon keeps sheetId out.
    for (pugi::xml_attribute a : sheet.attributes())
        if (std::string_view(a.name()).ends_with(":id"))
            id = utf8(a.value());

    pugi::xml_document rels;
    if (auto r = parsePart(zip, u"xl/_rels/workbook.xml.rels"_s, rels); !r)
        return r.error();
    for (pugi::xml_node rel : rels.child("Relationships").children("Relationship")) {
        if (utf8(rel.attribute("Id").value()) != id)
            continue;
        QString target = utf8(rel.attribute("Target").value());
        // A leading slash counts from the package root, other targets from xl/, so
        // /xl/worksheets/sheet1.xml and worksheets/sheet1.xml name the same part.
        if (target.startsWith(u'/'))
            return target.mid(1);
        while (target.startsWith(u"./"_s))
            target = target.mid(2);
        return QString(u"xl/"_s + target);
    }
    return ZipPackageReader::loadError(zip.fileName(), RuntimeError::FileCorrupt, u"не найден лист книги"_s);
}

} // namespace

Result<SheetData> readXlsx(const QString &fileName, int maxRows, int maxColumns)
{
    ZipPackageReader zip;
    if (auto r = zip.open(fileName); !r)
        return r.error();
    if (!zip.contains(u"xl/workbook.xml"_s))
        return ZipPackageReader::loadError(fileName, RuntimeError::FileCorrupt, u"файл не является книгой Excel (XLSX)"_s);
    Result<QString> sheetPart = firstSheetPart(zip);
    if (!sheetPart)
        return sheetPart.error();

    QStringList shared;
    {
        pugi::xml_document doc;
        auto r = parsePart(zip, u"xl/sharedStrings.xml"_s, doc, true);
        if (!r)
            return r.error();
        if (*r)
            for (pugi::xml_node si : doc.child("sst").children("si"))
                shared.append(stringItemText(si));
    }
    XlsxStyles styles;
    {
        pugi::xml_document doc;
        auto r = parsePart(zip, u"xl/styles.xml"_s, doc, true);
        if (!r)
            return r.error();
        if (*r)
            styles = readStyles(doc);
    }

    pugi::xml_document doc;
    if (auto r = parsePart(zip, *sheetPart, doc); !r)
        return r.error();
    SheetData data;
    int rowNumber = 0;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        const int given = row.attribute("r").as_int();
        rowNumber = given > 0 ? given : rowNumber + 1;
        // Checked before any set(), so a huge row number in the file cannot make the grid grow
        // past the limit.
        if (rowNumber > maxRows)
            break;
        int column = 0;
        for (pugi::xml_node c : row.children("c")) {
            const int ref = referenceColumn(c.attribute("r").value());
            column = ref > 0 ? ref : column + 1;
            if (column > maxColumns)
                break;
            const std::string_view type = c.attribute("t").value();
            const pugi::xml_node v = c.child("v");
            if (type == "s") {
                // A missing value reads as -1; an index outside the shared strings leaves the cell
                // empty.
                const int index = v.text().as_int(-1);
                if (index >= 0 && index < shared.size())
                    data.set(rowNumber, column, SheetCell::ofText(shared[index]));
            } else if (type == "inlineStr") {
                data.set(rowNumber, column, SheetCell::ofText(stringItemText(c.child("is"))));
            } else if (type == "str" || type == "e") {
                data.set(rowNumber, column, SheetCell::ofText(utf8(v.text().get())));
            } else if (type == "b") {
                data.set(rowNumber, column, SheetCell::ofNumber(v.text().as_int()));
            } else if (v) {
                const QString raw = utf8(v.text().get()).trimmed();
                bool ok = false;
                const double value = raw.toDouble(&ok);
                if (!ok) {
                    data.set(rowNumber, column, SheetCell::ofText(raw));
                    continue;
                }
                // No s attribute means style 0. The value 42 under the format 000000 is stored as
                // the number 42 with the text 000042.
                const int style = c.attribute("s").as_int(0);
                const int width = style >= 0 && style < styles.padWidth.size() ? styles.padWidth[style] : 0;
                data.set(rowNumber, column, SheetCell::ofNumber(value, paddedWhole(value, width)));
            }
        }
    }
    return data;
}

} // namespace Spreadsheet
