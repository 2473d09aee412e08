/*
 * Feeds page pictures into a zip package and builds the XML parts that describe a package's
 * contents. addPictures drives PagePictures::render and returns one PageEntry per page, in page
 * order, for the caller to refer to. The XML builders start a document with addRoot, add their
 * elements and end in xmlBytes, which collects pugixml's output in a byte array.
 */
#include "platform/pagepackage.h"

#include "platform/zippackage.h"

namespace PagePackage {

namespace {
// pugixml hands over its output in pieces, and each is appended. The array is held by reference,
// so it must outlive the writer.
class ByteWriter final : public pugi::xml_writer
{
public:
    explicit ByteWriter(QByteArray &bytes) : m_bytes(bytes) {}
    void write(const void *data, size_t size) override { m_bytes.append(static_cast<const char *>(data), qsizetype(size)); }

private:
    QByteArray &m_bytes;
};
} // namespace

Result<QList<PageEntry>> addPictures(ZipPackageWriter &zip, const QStringList &pageFiles, const QString &entryPattern,
                                     const PagePictures::Options &options)
{
    QList<PageEntry> entries;
    entries.reserve(pageFiles.size());
    // The sink runs on the calling thread, one page at a time, so it fills `entries` and `zip`
    // without a lock. If a later page fails the entries are dropped, but pictures already handed
    // to `zip` are not taken back here.
    const Result<void> rendered =
        PagePictures::render(pageFiles, options, [&](int index, PagePictures::Picture &picture) -> Result<void> {
            PageEntry entry;
            entry.entry = entryPattern.arg(index + 1);
            entry.pixels = picture.pixels;
            entry.sizeMm = picture.sizeMm;
            entry.landscape = picture.landscape;
            // The sink gets the picture by non-const reference, which lets the PNG bytes be moved;
            // its other fields are copied out above.
            zip.add(entry.entry, std::move(picture.png), ZipPackageWriter::Method::Store);
            entries.append(entry);
            return {};
        });
    if (!rendered)
        return rendered.error();
    return entries;
}

pugi::xml_node addRoot(pugi::xml_document &document, const char *name)
{
    // The declaration must be the first node, ahead of the root. As the document has its own,
    // pugixml does not write a default one when saving.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    return document.append_child(name);
}

QByteArray contentTypes(const QList<ContentType> &defaults, const QList<ContentType> &overrides)
{
    pugi::xml_document doc;
    pugi::xml_node types = addRoot(doc, "Types");
    types.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    for (const ContentType &d : defaults) {
        pugi::xml_node node = types.append_child("Default");
        node.append_attribute("Extension") = d.key;
        node.append_attribute("ContentType") = d.type;
    }
    for (const ContentType &o : overrides) {
        pugi::xml_node node = types.append_child("Override");
        node.append_attribute("PartName") = o.key;
        node.append_attribute("ContentType") = o.type;
    }
    return xmlBytes(doc);
}

QByteArray relationships(const QList<Relationship> &relations)
{
    pugi::xml_document doc;
    pugi::xml_node rels = addRoot(doc, "Relationships");
    rels.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    for (const Relationship &relation : relations) {
        pugi::xml_node r = rels.append_child("Relationship");
        r.append_attribute("Id") = relation.id.constData();
        r.append_attribute("Type") = relation.type;
        // The UTF-8 temporary lives until the end of the statement, which is enough because
        // pugixml copies attribute values.
        r.append_attribute("Target") = relation.target.toUtf8().constData();
    }
    return xmlBytes(doc);
}

QByteArray xmlBytes(const pugi::xml_document &document)
{
    QByteArray bytes;
    ByteWriter writer(bytes);
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return bytes;
}

// Fixed notation always uses a point, whatever the locale. With three decimals 793.7 goes from
// "793.700" to "793.7", and 12 from "12.000" to "12".
QByteArray number(double value, int decimals)
{
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Zeros are cut only behind a point: with `decimals` 0 the text "100" has none and must stay
    // as it is.
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

} // namespace PagePackage
