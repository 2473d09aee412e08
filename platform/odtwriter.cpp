/*
 * Assembles an ODT package and writes it to its file in the last step. write() puts the type entry
 * first, then lets the picture step add the page images, and passes the resulting entry names to
 * content() and manifest(), which refer to each picture by those names. styles() and content() are
 * tied only by strings: the paragraph styles in one name the master page defined in the other.
 * Both take their dimensions from pageSize(), so the sheet and the picture frame stay equal.
 */
#include "platform/odtwriter.h"

#include "platform/pagepackage.h"
#include "platform/zippackage.h"

namespace OdtWriter {

namespace {
// Used twice, as the text of the `mimetype` entry and as the manifest's type for the package root;
// both must agree.
constexpr char MimeType[] = "application/vnd.oasis.opendocument.text";
constexpr char OfficeNs[] = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr char StyleNs[] = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr char TextNs[] = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr char DrawNs[] = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr char FoNs[] = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr char SvgNs[] = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr char XlinkNs[] = "http://www.w3.org/1999/xlink";

// The page in hundredths of a millimetre, written in millimetres.
struct PageSize
{
    int width;
    int height;
};

PageSize pageSize(bool landscape)
{
    return landscape ? PageSize{29700, 21000} : PageSize{21000, 29700};
}

QByteArray mm(int hundredths)
{
    // Dividing by 100.0 keeps the fraction: 21000 becomes 210.0 and 29705 would become 297.05,
    // where an integer division would lose the last two digits.
    return PagePackage::number(hundredths / 100.0, 2) + "mm";
}

// Common root of content.xml and styles.xml. pugixml treats a name like `fo:border` as plain text
// and doesn't check its prefix, so a prefix used further down has to be declared here or the XML
// is not namespace-valid.
pugi::xml_node officeRoot(pugi::xml_document &doc, const char *name)
{
    pugi::xml_node root = PagePackage::addRoot(doc, name);
    root.append_attribute("xmlns:office") = OfficeNs;
    root.append_attribute("xmlns:style") = StyleNs;
    root.append_attribute("xmlns:text") = TextNs;
    root.append_attribute("xmlns:draw") = DrawNs;
    root.append_attribute("xmlns:fo") = FoNs;
    root.append_attribute("xmlns:svg") = SvgNs;
    root.append_attribute("xmlns:xlink") = XlinkNs;
    root.append_attribute("office:version") = "1.2";
    return root;
}

QByteArray manifest(const QList<PagePackage::PageEntry> &pages)
{
    pugi::xml_document doc;
    pugi::xml_node root = PagePackage::addRoot(doc, "manifest:manifest");
    root.append_attribute("xmlns:manifest") = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
    root.append_attribute("manifest:version") = "1.2";
    const auto entry = [&root](const QByteArray &path, const char *type) {
        pugi::xml_node e = root.append_child("manifest:file-entry");
        e.append_attribute("manifest:full-path") = path.constData();
        // The entry for "/" stands for the document as a whole, so it carries the format version
        // and the document's own type rather than that of a part.
        if (path == "/")
            e.append_attribute("manifest:version") = "1.2";
        e.append_attribute("manifest:media-type") = type;
    };
    entry("/", MimeType);
    entry("content.xml", "text/xml");
    entry("styles.xml", "text/xml");
    for (const PagePackage::PageEntry &page : pages)
        entry(page.entry.toUtf8(), "image/png");
    return PagePackage::xmlBytes(doc);
}

QByteArray styles(bool landscape)
{
    const PageSize size = pageSize(landscape);
    pugi::xml_document doc;
    pugi::xml_node root = officeRoot(doc, "office:document-styles");
    pugi::xml_node layout = root.append_child("office:automatic-styles").append_child("style:page-layout");
    // The master page below finds this layout by name; change both together.
    layout.append_attribute("style:name") = "ReportPage";
    pugi::xml_node props = layout.append_child("style:page-layout-properties");
    // pugixml copies the value on assignment, so the temporary byte array behind constData() may
    // end with the statement.
    props.append_attribute("fo:page-width") = mm(size.width).constData();
    props.append_attribute("fo:page-height") = mm(size.height).constData();
    props.append_attribute("style:print-orientation") = landscape ? "landscape" : "portrait";
    for (const char *a : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"})
        props.append_attribute(a) = "0mm";
    pugi::xml_node master = root.append_child("office:master-styles").append_child("style:master-page");
    // Named again in paragraphStyle(), which is how a paragraph of content.xml gets this sheet
    // size and its zero margins.
    master.append_attribute("style:name") = "Standard";
    master.append_attribute("style:page-layout-name") = "ReportPage";
    return PagePackage::xmlBytes(doc);
}

void paragraphStyle(pugi::xml_node styles, const char *name, bool breakBefore)
{
    pugi::xml_node style = styles.append_child("style:style");
    style.append_attribute("style:name") = name;
    style.append_attribute("style:family") = "paragraph";
    style.append_attribute("style:master-page-name") = "Standard";
    pugi::xml_node props = style.append_child("style:paragraph-properties");
    // PageFirst and PageNext differ in this attribute alone: with three pages the breaks stand
    // before the second and third paragraphs.
    if (breakBefore)
        props.append_attribute("fo:break-before") = "page";
    props.append_attribute("fo:margin-top") = "0mm";
    props.append_attribute("fo:margin-bottom") = "0mm";
}

QByteArray content(const QList<PagePackage::PageEntry> &pages, bool landscape)
{
    const PageSize size = pageSize(landscape);
    pugi::xml_document doc;
    pugi::xml_node root = officeRoot(doc, "office:document-content");
    pugi::xml_node automatic = root.append_child("office:automatic-styles");
    paragraphStyle(automatic, "PageFirst", false);
    paragraphStyle(automatic, "PageNext", true);
    pugi::xml_node frameStyle = automatic.append_child("style:style");
    frameStyle.append_attribute("style:name") = "PagePicture";
    frameStyle.append_attribute("style:family") = "graphic";
    pugi::xml_node graphic = frameStyle.append_child("style:graphic-properties");
    // The paragraph's line is laid out as if the picture weren't there; wrapping around a
    // page-sized frame would leave no room for it.
    graphic.append_attribute("style:wrap") = "run-through";
    graphic.append_attribute("style:run-through") = "background";
    // With these four, the frame's svg:x and svg:y are offsets from the corner of the sheet, not
    // from the paragraph, so 0mm and 0mm put it at the top left.
    graphic.append_attribute("style:vertical-pos") = "from-top";
    graphic.append_attribute("style:vertical-rel") = "page";
    graphic.append_attribute("style:horizontal-pos") = "from-left";
    graphic.append_attribute("style:horizontal-rel") = "page";
    graphic.append_attribute("fo:padding") = "0mm";
    graphic.append_attribute("fo:border") = "none";

    pugi::xml_node text = root.append_child("office:body").append_child("office:text");
    for (int i = 0; i < pages.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        pugi::xml_node p = text.append_child("text:p");
        p.append_attribute("text:style-name") = i == 0 ? "PageFirst" : "PageNext";
        // Anchored to its paragraph and placed on the page itself: the
        // paragraph stays one empty line, so no picture spills onto a page
        // of its own.
        pugi::xml_node frame = p.append_child("draw:frame");
        frame.append_attribute("draw:style-name") = "PagePicture";
        frame.append_attribute("draw:name") = QByteArray("Page " + n).constData();
        frame.append_attribute("text:anchor-type") = "paragraph";
        frame.append_attribute("svg:x") = "0mm";
        frame.append_attribute("svg:y") = "0mm";
        frame.append_attribute("svg:width") = mm(size.width).constData();
        frame.append_attribute("svg:height") = mm(size.height).constData();
        frame.append_attribute("draw:z-index") = "0";
        pugi::xml_node image = frame.append_child("draw:image");
        image.append_attribute("xlink:href") = pages.at(i).entry.toUtf8().constData();
        image.append_attribute("xlink:type") = "simple";
        image.append_attribute("xlink:show") = "embed";
        image.append_attribute("xlink:actuate") = "onLoad";
    }
    return PagePackage::xmlBytes(doc);
}
} // namespace

// Nothing touches `fileName` until the last call, so a picture error returned earlier leaves an
// existing file as it was.
Result<void> write(const QString &fileName, const QStringList &pageFiles, bool landscape,
                   const PagePictures::Options &options)
{
    ZipPackageWriter zip;
    // OpenDocument wants this entry first and uncompressed so that a reader can recognise the type
    // from fixed bytes: after a 30-byte local header and the 8-character name, with no extra
    // field, the text begins at offset 38.
    zip.add(QStringLiteral("mimetype"), QByteArray(MimeType), ZipPackageWriter::Method::Store);
    Result<QList<PagePackage::PageEntry>> pages =
        PagePackage::addPictures(zip, pageFiles, QStringLiteral("Pictures/page%1.png"), options);
    if (!pages)
        return pages.error();
    zip.add(QStringLiteral("content.xml"), content(*pages, landscape));
    zip.add(QStringLiteral("styles.xml"), styles(landscape));
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifest(*pages));
    return zip.write(fileName);
}

} // namespace OdtWriter
