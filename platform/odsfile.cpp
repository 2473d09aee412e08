// The OpenDocument spreadsheet side of Spreadsheet: reading the first table
// of content.xml and writing a document of one table.
#include "platform/spreadsheet.h"

#include <functional>

#include <pugixml.hpp>

#include <QLocale>

#include "platform/runtimeerrors.h"
#include "platform/wholefile.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace Spreadsheet {

namespace {

// Written both as the mimetype entry and as the media type of the package root in the manifest;
// the two must agree.
constexpr char kMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

// The text of a paragraph with its spans, spaces (text:s), tabs and breaks.
void appendText(const pugi::xml_node &node, QString &text)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += QString::fromUtf8(child.value());
            continue;
        }
        // text:s stands for a run of blanks: one when it has no count, and at most 1000, so a huge
        // count in a file cannot blow up the text. Other elements, such as spans, are entered
        // recursively for their text, while annotations are left out so that a note does not mix
        // with the cell's content.
        const std::string_view name = child.name();
        if (name == "text:s")
            text += QString(qBound(1, child.attribute("text:c").as_int(1), 1000), u' ');
        else if (name == "text:tab")
            text += u'\t';
        else if (name == "text:line-break")
            text += u'\n';
        else if (name != "office:annotation")
            appendText(child, text);
    }
}

QString cellText(const pugi::xml_node &cell)
{
    QString text;
    // A flag rather than a test for empty text, so that an empty first paragraph still produces
    // its line break. Joining with line breaks mirrors paragraphs(), which splits on them when
    // writing.
    bool first = true;
    for (pugi::xml_node p : cell.children("text:p")) {
        if (!first)
            text += u'\n';
        first = false;
        appendText(p, text);
    }
    return text;
}

SheetCell readCell(const pugi::xml_node &cell)
{
    const std::string_view type = cell.attribute("office:value-type").value();
    const QString shown = cellText(cell);
    // The number comes from the office:value attribute, not from the displayed text, which may be
    // rounded or formatted; that text is kept beside it. If the attribute is missing or does not
    // parse, the cell falls through and is read as text. Types not handled here, such as dates,
    // also end up as their displayed text.
    if (type == "float" || type == "percentage" || type == "currency") {
        bool ok = false;
        const double value = QString::fromUtf8(cell.attribute("office:value").value()).toDouble(&ok);
        if (ok)
            return SheetCell::ofNumber(value, shown);
    } else if (type == "boolean") {
        // Booleans become the numbers 1 and 0; any value but "true" counts as 0.
        return SheetCell::ofNumber(std::string_view(cell.attribute("office:boolean-value").value()) == "true" ? 1 : 0, shown);
    }
    if (shown.isEmpty() && type.empty())
        return {};
    return SheetCell::ofText(shown);
}

} // namespace

Result<SheetData> readOds(const QString &fileName, int maxRows, int maxColumns)
{
    ZipPackageReader zip;
    if (auto r = zip.open(fileName); !r)
        return r.error();
    if (!zip.contains(u"content.xml"_s))
        return ZipPackageReader::loadError(fileName, RuntimeError::FileCorrupt, u"файл не является таблицей OpenDocument (ODS)"_s);
    Result<QByteArray> content = zip.read(u"content.xml"_s);
    if (!content)
        return content.error();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(content->constData(), size_t(content->size()));
    if (!parsed)
        return ZipPackageReader::loadError(fileName, RuntimeError::FileCorrupt,
                        u"часть content.xml повреждена: %1"_s.arg(QString::fromUtf8(parsed.description())));
    // In pugixml a child of a missing node is again an empty node, so one check of the result
    // covers every level of the path. Only the first table is taken.
    const pugi::xml_node table =
        doc.child("office:document-content").child("office:body").child("office:spreadsheet").child("table:table");
    if (!table)
        return ZipPackageReader::loadError(fileName, RuntimeError::FileCorrupt, u"в документе нет ни одной таблицы"_s);

    SheetData data;
    // The 1-based sheet row reached so far. It counts empty rows too, so that data keeps the
    // positions of the sheet.
    int rowNumber = 0;
    // Rows may stand in row groups and header-row blocks; walk them in order.
    std::function<bool(const pugi::xml_node &)> walk = [&](const pugi::xml_node &parent) {
        for (pugi::xml_node row : parent.children()) {
            const std::string_view name = row.name();
            // Grouping elements only wrap rows, and the recursion shares rowNumber and data with
            // the outer levels. A false result means maxRows was passed and ends the walk at every
            // level.
            if (name == "table:table-row-group" || name == "table:table-header-rows" || name == "table:table-rows") {
                if (!walk(row))
                    return false;
                continue;
            }
            if (name != "table:table-row")
                continue;
            const int repeat = qMax(1, row.attribute("table:number-rows-repeated").as_int(1));
            QList<SheetCell> cells;
            for (pugi::xml_node cell : row.children()) {
                const std::string_view cellName = cell.name();
                if (cellName != "table:table-cell" && cellName != "table:covered-table-cell")
                    continue;
                // One element can stand for many equal columns. Copies stop at maxColumns: with a
                // limit of 5 and 3 cells present, a repeat of 1000 adds just 2. Covered cells,
                // hidden under a merged one, are read as well, so the cells after them keep their
                // columns.
                const int times = qMax(1, cell.attribute("table:number-columns-repeated").as_int(1));
                const SheetCell value = readCell(cell);
                for (int i = 0; i < times && cells.size() < maxColumns; ++i)
                    cells.append(value);
                if (cells.size() >= maxColumns)
                    break;
            }
            // Trailing empty cells are dropped, so a row made of nothing but filler becomes an
            // empty list, which the loop below can skip as a block.
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            for (int i = 0; i < repeat; ++i) {
                if (++rowNumber > maxRows)
                    return false;
                // A block of empty rows (the rest of the sheet, often a
                // million of them) adds nothing.
                if (cells.isEmpty()) {
                    // Counts the rest of the block in one step. If 4 rows came before and the
                    // block repeats 10 times, rowNumber is 5 here and becomes 14, so the next row
                    // is number 15.
                    rowNumber += repeat - 1 - i;
                    break;
                }
                // Growing to rowNumber fills the gap left by skipped empty rows with empty lists.
                // Empty rows at the end of the sheet never get here and so do not lengthen the
                // result.
                if (data.rows.size() < rowNumber)
                    data.rows.resize(rowNumber);
                data.rows[rowNumber - 1] = cells;
            }
        }
        return true;
    };
    // The return value is not needed: when the limit stops the walk, the rows gathered up to then
    // are the result, not an error.
    walk(table);
    return data;
}

namespace {

QString escaped(const QString &text)
{
    // Quotes are replaced as well as angle brackets and ampersands, which the sheet name needs
    // inside its double-quoted attribute.
    return text.toHtmlEscaped();
}

// A text in ODF paragraphs: a line break starts a new paragraph, runs of
// blanks and tabs keep their width through text:s and text:tab.
QString paragraphs(const QString &text)
{
    QString out;
    for (const QString &line : text.split(u'\n')) {
        out += u"<text:p>"_s;
        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line.at(i);
            if (c == u'\t') {
                out += u"<text:tab/>"_s;
                ++i;
            } else if (c == u' ' && (i == 0 || i + 1 == line.size() || line.at(i + 1) == u' ')) {
                // OpenDocument readers collapse plain runs of blanks and drop them at paragraph
                // edges, so a blank at the start, at the end or before another blank is written as
                // a counted text:s. "a  b" becomes a, a text:s of 2, and b; the single blank in "a
                // b" stays plain text.
                qsizetype n = 0;
                while (i + n < line.size() && line.at(i + n) == u' ')
                    ++n;
                out += u"<text:s text:c=\"%1\"/>"_s.arg(n);
                i += n;
            } else {
                // Takes the longest stretch that needs no special element. Its stop conditions are
                // covered by the two branches above, so at least one character is consumed here
                // and the loop advances; keep the conditions in step when changing either.
                qsizetype j = i;
                while (j < line.size() && line.at(j) != u'\t'
                       && !(line.at(j) == u' ' && (j + 1 == line.size() || line.at(j + 1) == u' ')))
                    ++j;
                out += escaped(line.mid(i, j - i));
                i = j;
            }
        }
        out += u"</text:p>"_s;
    }
    return out;
}

QString numberText(double value)
{
    // 17 significant digits bring the same double back when read, and the C locale guarantees a
    // point as the separator. The price is text such as 0.10000000000000001 for 0.1.
    return QLocale::c().toString(value, 'g', 17);
}

// Starts with a blank and leaves the tag open, so it can be pasted straight after the name of a
// root element.
const char kNamespaces[] =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0")"
    R"( office:version="1.2")";

QByteArray contentXml(const SheetData &sheet, const OdsLayout &layout)
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content"_s + QLatin1StringView(kNamespaces)
        + u"><office:automatic-styles>"_s;
    // Defines the styles co1, co2 and so on, which the table:table-column elements below refer to
    // by the same numbering.
    for (qsizetype i = 0; i < layout.columnWidthsMm.size(); ++i)
        xml += u"<style:style style:name=\"co%1\" style:family=\"table-column\"><style:table-column-properties "
               "style:column-width=\"%2mm\"/></style:style>"_s.arg(i + 1).arg(layout.columnWidthsMm[i]);
    xml += u"<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\" "
           "style:font-weight-asian=\"bold\" style:font-weight-complex=\"bold\"/></style:style>"_s;
    xml += u"</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\""_s
        + escaped(layout.sheetName) + u"\">"_s;
    for (qsizetype i = 0; i < layout.columnWidthsMm.size(); ++i)
        xml += u"<table:table-column table:style-name=\"co%1\"/>"_s.arg(i + 1);
    // A last column without a style follows the sized ones, so the table declares a column even
    // when no widths are given.
    xml += u"<table:table-column/>"_s;
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const bool bold = r == 0 && layout.boldHeader;
        xml += u"<table:table-row>"_s;
        for (const SheetCell &cell : sheet.rows[r]) {
            const QString style = bold ? u" table:style-name=\"ce1\""_s : QString();
            switch (cell.kind) {
            // Empty cells are written too, since a cell's column follows from its position in the
            // row.
            case SheetCell::Kind::Empty:
                xml += u"<table:table-cell"_s + style + u"/>"_s;
                break;
            case SheetCell::Kind::Text:
                xml += u"<table:table-cell"_s + style + u" office:value-type=\"string\">"_s + paragraphs(cell.text)
                    + u"</table:table-cell>"_s;
                break;
            case SheetCell::Kind::Number: {
                // The attribute carries the exact value, and the paragraph what is displayed: the
                // cell's own text, or the value when it has none. readCell takes them apart the
                // same way.
                const QString value = numberText(cell.number);
                xml += u"<table:table-cell"_s + style + u" office:value-type=\"float\" office:value=\""_s + value
                    + u"\"><text:p>"_s + escaped(cell.text.isEmpty() ? value : cell.text) + u"</text:p></table:table-cell>"_s;
                break;
            }
            }
        }
        xml += u"</table:table-row>"_s;
    }
    // OpenDocument requires a table to hold at least one row.
    if (sheet.rows.isEmpty())
        xml += u"<table:table-row><table:table-cell/></table:table-row>"_s;
    xml += u"</table:table></office:spreadsheet></office:body></office:document-content>\n"_s;
    return xml.toUtf8();
}

QByteArray stylesXml()
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles") + kNamespaces
        + "><office:styles/></office:document-styles>\n";
}

QByteArray metaXml()
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta") + kNamespaces
        + "><office:meta><meta:generator>Mervo</meta:generator></office:meta></office:document-meta>\n";
}

QByteArray manifestXml()
{
    // Lists the parts that odsPackage adds; a new part there needs its entry here. The mimetype
    // entry and the manifest itself are not listed.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
                      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"")
        + kMimeType
        + "\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
          "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>\n";
}

ZipPackageWriter odsPackage(const SheetData &sheet, const OdsLayout &layout)
{
    ZipPackageWriter zip;
    // The format wants this entry first and uncompressed, so that the file type can be recognised
    // from the leading bytes. Keep it ahead of the other parts.
    zip.add(u"mimetype"_s, kMimeType, ZipPackageWriter::Method::Store);
    zip.add(u"content.xml"_s, contentXml(sheet, layout));
    zip.add(u"styles.xml"_s, stylesXml());
    zip.add(u"meta.xml"_s, metaXml());
    zip.add(u"META-INF/manifest.xml"_s, manifestXml());
    return zip;
}

} // namespace

Result<QByteArray> odsBytes(const SheetData &sheet, const OdsLayout &layout)
{
    return odsPackage(sheet, layout).toBytes();
}

Result<void> writeOds(const QString &fileName, const SheetData &sheet, const OdsLayout &layout)
{
    return odsPackage(sheet, layout).write(fileName);
}

} // namespace Spreadsheet
