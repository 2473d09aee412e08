/*
 * Turns a packed office document with placeholders into a filled copy, wholly in memory. The fill
 * function parses the parts that carry text and gathers their paragraphs, replaces key after key
 * in them, and only then splits the carriage returns into break elements. It ends by building a
 * new package in the entry order of the old one, taking parsed parts from their trees and the
 * others from the reader unchanged. A Dialect holds the element names that differ between the two
 * formats, so the same routines serve both.
 */
#include "payments/officetemplatefill.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace OfficeTemplateFill {
namespace {

struct Dialect
{
    const char *paragraph;   // w:p, text:p and text:h
    const char *heading;
    const char *text;        // the element whose text a run holds (DOCX); empty: plain text nodes (ODT)
    const char *lineBreak;
};

constexpr Dialect DocxDialect{"w:p", "w:p", "w:t", "w:br"};
constexpr Dialect OdtDialect{"text:p", "text:h", "", "text:line-break"};

bool isParts(const QString &name, Format format)
{
    if (format == Format::Odt)
        return name == u"content.xml"_s || name == u"styles.xml"_s;
    // Exactly one slash keeps subfolders out: word/header2.xml goes on to the name check,
    // word/theme/theme1.xml does not.
    if (!name.startsWith(u"word/"_s) || !name.endsWith(u".xml"_s) || name.count(u'/') != 1)
        return false;
    const QString base = name.mid(5);
    return base == u"document.xml"_s || base.startsWith(u"header"_s) || base.startsWith(u"footer"_s);
}

// The text nodes of a paragraph, in document order.
void collect(pugi::xml_node node, const Dialect &d, std::vector<pugi::xml_node> &out)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // Here node is the parent of the text, so in DOCX only text directly inside w:t
            // counts; field instructions, for example, are neither searched nor changed.
            if (!*d.text || std::strcmp(node.name(), d.text) == 0)
                out.push_back(child);
        } else if (child.type() == pugi::node_element) {
            collect(child, d, out);
        }
    }
}

// Replaces every occurrence of `key` in one paragraph; the value goes into
// the text node where the occurrence starts, the rest of the occurrence is
// taken out of the nodes it spans.
int replaceInParagraph(pugi::xml_node paragraph, const Dialect &d, const QString &key, const QString &value)
{
    int count = 0;
    // Searched after the values already written, so a value holding its own
    // placeholder is not filled again.
    qsizetype from = 0;
    // Each round collects the texts afresh, because the last replacement shifted the offsets.
    // Example: the nodes "[НО" and "МЕР]" join to "[НОМЕР]", found at 0 with end 7. With the value
    // "15" the first node (0 to 3) becomes "15", the second (3 to 7) becomes empty but stays in
    // the tree, and the next search starts at 2.
    for (;;) {
        std::vector<pugi::xml_node> nodes;
        collect(paragraph, d, nodes);
        QString joined;
        std::vector<QString> texts;
        std::vector<qsizetype> starts;
        for (pugi::xml_node n : nodes) {
            starts.push_back(joined.size());
            texts.push_back(QString::fromUtf8(n.value()));
            joined += texts.back();
        }
        const qsizetype at = joined.indexOf(key, from);
        if (at < 0)
            return count;
        const qsizetype end = at + key.size();
        bool written = false;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const qsizetype s = starts[i];
            const qsizetype e = s + texts[i].size();
            // Nodes that end before the occurrence or begin after it keep their text.
            if (e <= at || s >= end)
                continue;
            // Offsets in the joined text become offsets in this node, limited to the part of the
            // occurrence it holds.
            const qsizetype cutFrom = std::max(at, s) - s;
            const qsizetype cutTo = std::min(end, e) - s;
            QString t = texts[i];
            t.replace(cutFrom, cutTo - cutFrom, written ? QString() : value);
            written = true;
            nodes[i].set_value(t.toUtf8().constData());
        }
        // The value now stands at this position in place of the key, so its own length, not that
        // of the key, leads past it.
        from = at + value.size();
        ++count;
    }
}

// Characters XML 1.0 cannot hold are left out; a carriage return becomes a
// line break element.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A line feed is dropped here while the carriage return stays, so a CR LF pair gives one
        // line break, not two.
        if (u < 0x20 && u != u'\t' && u != u'\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out.append(c);
    }
    return out;
}

// Must run after the last replacement: the search works on text nodes alone, and the carriage
// return has to stay in them until then.
void splitLineBreaks(pugi::xml_node node, const Dialect &d)
{
    for (pugi::xml_node child = node.first_child(); child;) {
        // Taken before the split, so the walk goes on behind the inserted nodes and does not visit
        // them. This also holds one level up, where DOCX inserts new siblings of the w:t.
        pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element) {
            splitLineBreaks(child, d);
        } else if (child.type() == pugi::node_pcdata && std::strchr(child.value(), '\r')) {
            const QStringList lines = QString::fromUtf8(child.value()).split(u'\r');
            pugi::xml_node parent = node;
            // For DOCX, "A\rB" in one w:t becomes w:t "A", w:br and w:t "B", all children of the
            // same run, so both pieces keep its formatting.
            if (*d.text) {
                // w:t holds text only: the break goes between two w:t of the run.
                pugi::xml_node run = parent.parent();
                pugi::xml_node after = parent;
                child.set_value(lines.first().toUtf8().constData());
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    pugi::xml_node br = run.insert_child_after(d.lineBreak, after);
                    pugi::xml_node t = run.insert_child_after(d.text, br);
                    t.append_attribute("xml:space") = "preserve";
                    t.append_child(pugi::node_pcdata).set_value(lines.at(i).toUtf8().constData());
                    // Moving the insertion point on keeps three or more lines in order.
                    after = t;
                }
            } else {
                // In ODT the break element may stand among the text itself, so text nodes and
                // breaks simply alternate under the same parent.
                child.set_value(lines.first().toUtf8().constData());
                pugi::xml_node after = child;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    pugi::xml_node br = parent.insert_child_after(d.lineBreak, after);
                    pugi::xml_node t = parent.insert_child_after(pugi::node_pcdata, br);
                    t.set_value(lines.at(i).toUtf8().constData());
                    after = t;
                }
            }
        }
        child = next;
    }
}

// Does not descend into a paragraph it has found. A paragraph nested in another, as in a text box,
// is therefore searched as part of the outer one, and its placeholders are counted once.
void paragraphs(pugi::xml_node node, const Dialect &d, std::vector<pugi::xml_node> &out)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), d.paragraph) == 0 || std::strcmp(child.name(), d.heading) == 0)
            out.push_back(child);
        else
            paragraphs(child, d, out);
    }
}

// Keeps blanks of the DOCX text elements that were filled.
void preserveSpaces(pugi::xml_node node, const Dialect &d)
{
    if (!*d.text)
        return;
    // The path starts at the document root, so each w:t of the part without the attribute gets it,
    // filled or not. Without it a word processor may drop blanks at the ends of a value.
    for (pugi::xpath_node x : node.select_nodes("//w:t")) {
        pugi::xml_node t = x.node();
        if (!t.attribute("xml:space"))
            t.append_attribute("xml:space") = "preserve";
    }
}

Error damaged(const QString &displayName, const QString &why)
{
    return ZipPackageReader::loadError(displayName, 36, why);
}

} // namespace

Result<Filled> fill(const QByteArray &package, Format format, const PlaceholderValues &values,
                    const QString &displayName)
{
    ZipPackageReader reader;
    if (auto r = reader.openBytes(package, displayName); !r)
        return r.error();
    const QString mainPart = format == Format::Docx ? u"word/document.xml"_s : u"content.xml"_s;
    if (!reader.contains(mainPart))
        return damaged(displayName, u"нет части "_s + mainPart);
    const Dialect &d = format == Format::Docx ? DocxDialect : OdtDialect;

    // The nodes in paragraphs are only handles into doc, so both must live together; the
    // unique_ptr keeps the document in place while the vector of parts grows.
    struct Part
    {
        QString name;
        pugi::xml_document doc;
        std::vector<pugi::xml_node> paragraphs;
    };
    std::vector<std::unique_ptr<Part>> parts;
    for (const QString &name : reader.entryNames()) {
        if (!isParts(name, format))
            continue;
        auto bytes = reader.read(name);
        if (!bytes)
            return bytes.error();
        auto part = std::make_unique<Part>();
        part->name = name;
        const pugi::xml_parse_result parsed =
            part->doc.load_buffer(bytes->constData(), size_t(bytes->size()), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            return damaged(displayName, name + u": "_s + QString::fromUtf8(parsed.description()));
        paragraphs(part->doc, d, part->paragraphs);
        parts.push_back(std::move(part));
    }

    Filled result;
    // Order matters: each key is searched from the start of the paragraph, so a value that
    // contains a later key has that key filled in its turn.
    for (const auto &[key, value] : values) {
        const QString safe = xmlSafe(value);
        for (auto &part : parts)
            for (pugi::xml_node p : part->paragraphs)
                result.replaced += replaceInParagraph(p, d, key, safe);
    }

    ZipPackageWriter writer;
    for (const QString &name : reader.entryNames()) {
        // The OpenDocument format wants the mimetype entry uncompressed, and first in the package;
        // copying in the order of the reader keeps its place.
        const bool stored = format == Format::Odt && name == u"mimetype"_s;
        const auto found = std::find_if(parts.begin(), parts.end(), [&](const auto &p) { return p->name == name; });
        if (found != parts.end()) {
            splitLineBreaks((*found)->doc, d);
            preserveSpaces((*found)->doc, d);
            struct Sink final : pugi::xml_writer
            {
                QByteArray bytes;
                void write(const void *data, size_t size) override
                {
                    // The serializer hands over its output in pieces, so each call appends.
                    bytes.append(static_cast<const char *>(data), qsizetype(size));
                }
            } sink;
            (*found)->doc.save(sink, "", pugi::format_raw, pugi::encoding_utf8);
            writer.add(name, sink.bytes);
            continue;
        }
        auto bytes = reader.read(name);
        if (!bytes)
            return bytes.error();
        writer.add(name, *bytes, stored ? ZipPackageWriter::Method::Store : ZipPackageWriter::Method::Deflate);
    }
    auto bytes = writer.toBytes(displayName);
    if (!bytes)
        return bytes.error();
    result.package = std::move(*bytes);
    return result;
}

} // namespace OfficeTemplateFill
