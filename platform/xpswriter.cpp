/*
 * Turns ready page pictures into an XPS package. The flavour picks one set of namespace strings,
 * which the small builders below put into the XML parts, each returned as bytes. write() gathers
 * these parts and the pictures in a ZipPackageWriter. The picture entries come back with page
 * sizes, so the document part and the page parts can be made only after them. The target file is
 * first touched by the last call, once every part is ready.
 */
#include "platform/xpswriter.h"

#include "platform/pagepackage.h"
#include "platform/zippackage.h"

namespace XpsWriter {

namespace {
// The strings of one flavour, kept together because the XML namespace and both relationship types
// in a package must belong to the same set. The pointers refer to string literals, so copies need
// no ownership.
struct Names
{
    const char *ns;
    const char *fixedRepresentation;
    const char *requiredResource;
};

Names namesOf(Flavour flavour)
{
    if (flavour == Flavour::OpenXps)
        return {"http://schemas.openxps.org/oxps/v1.0", "http://schemas.openxps.org/oxps/v1.0/fixedrepresentation",
                "http://schemas.openxps.org/oxps/v1.0/required-resource"};
    return {"http://schemas.microsoft.com/xps/2005/06", "http://schemas.microsoft.com/xps/2005/06/fixedrepresentation",
            "http://schemas.microsoft.com/xps/2005/06/required-resource"};
}

// XPS measures in 1/96 inch.
double units(double mm)
{
    // One inch is 25.4 mm: a width of 210 mm gives 210 / 25.4 * 96 = 793.70 units.
    return mm / 25.4 * 96.0;
}

QByteArray contentTypes()
{
    // Types go by file extension, so each part that write() adds must end in one of these; a part
    // with a new extension needs its own row.
    return PagePackage::contentTypes({{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
                                      {"png", "image/png"},
                                      {"fdseq", "application/vnd.ms-package.xps-fixeddocumentsequence+xml"},
                                      {"fdoc", "application/vnd.ms-package.xps-fixeddocument+xml"},
                                      {"fpage", "application/vnd.ms-package.xps-fixedpage+xml"}});
}

QByteArray relationships(const char *type, const QString &target)
{
    // The id can be the same everywhere because it must be unique only inside one relationships
    // part, and each part built here holds a single relationship.
    return PagePackage::relationships({{"R1", type, target}});
}

QByteArray sequence(const Names &names)
{
    pugi::xml_document doc;
    pugi::xml_node root = PagePackage::addRoot(doc, "FixedDocumentSequence");
    root.append_attribute("xmlns") = names.ns;
    // Must name the same part as the entry added in write(), which is written there without the
    // leading slash.
    root.append_child("DocumentReference").append_attribute("Source") = "/Documents/1/FixedDocument.fdoc";
    return PagePackage::xmlBytes(doc);
}

QByteArray fixedDocument(const Names &names, int pageCount)
{
    pugi::xml_document doc;
    pugi::xml_node root = PagePackage::addRoot(doc, "FixedDocument");
    root.append_attribute("xmlns") = names.ns;
    // Numbering starts at 1 to match the page entries in write(): three pages give 1.fpage,
    // 2.fpage and 3.fpage.
    for (int i = 1; i <= pageCount; ++i)
        root.append_child("PageContent").append_attribute("Source") =
            QByteArray("/Documents/1/Pages/" + QByteArray::number(i) + ".fpage").constData();
    return PagePackage::xmlBytes(doc);
}

QByteArray fixedPage(const Names &names, const PagePackage::PageEntry &page)
{
    // Width and height are turned into text once and reused for the page, the outline and the
    // brush, so rounding to two decimals cannot make them differ.
    const QByteArray w = PagePackage::number(units(page.sizeMm.width()), 2);
    const QByteArray h = PagePackage::number(units(page.sizeMm.height()), 2);
    pugi::xml_document doc;
    pugi::xml_node root = PagePackage::addRoot(doc, "FixedPage");
    root.append_attribute("xmlns") = names.ns;
    root.append_attribute("Width") = w.constData();
    root.append_attribute("Height") = h.constData();
    root.append_attribute("xml:lang") = "ru-RU";
    pugi::xml_node path = root.append_child("Path");
    // A closed rectangle over the whole page, clockwise from the top left corner; the brush can
    // paint only inside it.
    path.append_attribute("Data") = QByteArray("M 0,0 L " + w + ",0 " + w + "," + h + " 0," + h + " Z").constData();
    pugi::xml_node brush = path.append_child("Path.Fill").append_child("ImageBrush");
    brush.append_attribute("ImageSource") = QByteArray("/" + page.entry.toUtf8()).constData();
    // The picture's own units are 1/96 inch at the resolution it records:
    // its whole extent is the page.
    brush.append_attribute("Viewbox") = QByteArray("0,0," + w + "," + h).constData();
    brush.append_attribute("ViewboxUnits") = "Absolute";
    // The same rectangle as the Viewbox, so the picture is neither scaled nor shifted.
    brush.append_attribute("Viewport") = QByteArray("0,0," + w + "," + h).constData();
    brush.append_attribute("ViewportUnits") = "Absolute";
    brush.append_attribute("TileMode") = "None";
    return PagePackage::xmlBytes(doc);
}
} // namespace

Result<void> write(const QString &fileName, const QStringList &pageFiles, Flavour flavour,
                   const PagePictures::Options &options)
{
    const Names names = namesOf(flavour);
    ZipPackageWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), contentTypes());
    zip.add(QStringLiteral("_rels/.rels"),
            relationships(names.fixedRepresentation, QStringLiteral("/FixedDocumentSequence.fdseq")));
    zip.add(QStringLiteral("FixedDocumentSequence.fdseq"), sequence(names));
    Result<QList<PagePackage::PageEntry>> pages =
        PagePackage::addPictures(zip, pageFiles, QStringLiteral("Documents/1/Resources/Images/page%1.png"), options);
    // Leaving here drops the half-filled package in memory; nothing has been written to fileName
    // yet.
    if (!pages)
        return pages.error();
    zip.add(QStringLiteral("Documents/1/FixedDocument.fdoc"), fixedDocument(names, int(pages->size())));
    for (int i = 0; i < pages->size(); ++i) {
        const QString page = QStringLiteral("Documents/1/Pages/%1.fpage").arg(i + 1);
        zip.add(page, fixedPage(names, pages->at(i)));
        // Package rules fix this name: a part's relationships lie in a _rels folder beside it,
        // under its own name plus .rels. Without this entry the page's picture would not be
        // declared as a required resource.
        zip.add(QStringLiteral("Documents/1/Pages/_rels/%1.fpage.rels").arg(i + 1),
                relationships(names.requiredResource, u'/' + pages->at(i).entry));
    }
    return zip.write(fileName);
}

} // namespace XpsWriter
