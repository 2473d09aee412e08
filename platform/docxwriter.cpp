/*
 * Builds the XML parts of a Word package and adds them to a zip together with the page pictures.
 * write() drives it: the page list returned by addPictures() feeds both the document's
 * relationships and the document itself, so the pictures must be added before either is built. The
 * two parts meet only through the ids "rIdPage1", "rIdPage2" and so on, which both derive from the
 * position in that list. The first page's size sets the section and every picture.
 */
#include "platform/docxwriter.h"

#include <cmath>

#include "platform/pagepackage.h"
#include "platform/zippackage.h"

namespace DocxWriter {

namespace {
constexpr char MainNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char ImageRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Serves both as the pic namespace and as the uri of graphicData, which must agree for Word to
// recognise the content as a picture.
constexpr char PictureUri[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// An inch is 1440 twips or 25.4 mm, so 210 mm is 11905.5 and rounds to 11906.
long twips(double mm)
{
    return std::lround(mm * 1440.0 / 25.4);
}

// Word keeps positions and sizes in twips for the page and EMU (635 per
// twip) for pictures: the picture is made of the page's twips so it never
// comes out larger than the page.
QByteArray emu(long twipsValue)
{
    // Widened before multiplying, because long has 32 bits on some platforms. 11906 twips give
    // 7560310 EMU.
    return QByteArray::number(qint64(twipsValue) * 635);
}

constexpr char RelsPackageRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

QByteArray contentTypes()
{
    // The first list types parts by extension, the second by path. The main document needs its own
    // entry, or the "xml" default would declare it plain XML.
    return PagePackage::contentTypes(
        {{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
         {"xml", "application/xml"},
         {"png", "image/png"}},
        {{"/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"}});
}

// Targets are relative to the folder of document.xml, so "word/media/page1.png" is written as
// "media/page1.png". This depends on the entry pattern that write() passes, which starts with
// "word/".
QByteArray documentRels(const QList<PagePackage::PageEntry> &pages)
{
    QList<PagePackage::Relationship> relations;
    for (int i = 0; i < pages.size(); ++i)
        relations.append({"rIdPage" + QByteArray::number(i + 1), ImageRel, pages.at(i).entry.mid(5)});   // after "word/"
    return PagePackage::relationships(relations);
}

// The picture of one page, floating behind the text at the page's top left
// corner, so the page's paragraph (empty) never pushes it to a next page.
void addPicture(pugi::xml_node paragraph, int number, long widthTwips, long heightTwips)
{
    // The page number, from 1, serves as stacking order, drawing id and part of the names and the
    // relationship id, which keeps the ids distinct between pages.
    const QByteArray n = QByteArray::number(number);
    const QByteArray cx = emu(widthTwips);
    const QByteArray cy = emu(heightTwips);
    // The schema fixes the order of the anchor's children, and Word may refuse a file that breaks
    // it, so keep the sequence of the append calls below.
    pugi::xml_node anchor = paragraph.append_child("w:r").append_child("w:drawing").append_child("wp:anchor");
    for (const char *a : {"distT", "distB", "distL", "distR", "simplePos"})
        anchor.append_attribute(a) = "0";
    anchor.append_attribute("relativeHeight") = n.constData();
    anchor.append_attribute("behindDoc") = "1";
    anchor.append_attribute("locked") = "0";
    anchor.append_attribute("layoutInCell") = "1";
    anchor.append_attribute("allowOverlap") = "1";
    // Required by the schema even though the attribute simplePos="0" makes Word ignore it and use
    // positionH and positionV.
    pugi::xml_node simplePos = anchor.append_child("wp:simplePos");
    simplePos.append_attribute("x") = "0";
    simplePos.append_attribute("y") = "0";
    for (const char *axis : {"wp:positionH", "wp:positionV"}) {
        pugi::xml_node pos = anchor.append_child(axis);
        // Measured from the paper's edge, so the offset 0 does not depend on margins or on where
        // the paragraph stands.
        pos.append_attribute("relativeFrom") = "page";
        pos.append_child("wp:posOffset").text() = "0";
    }
    pugi::xml_node extent = anchor.append_child("wp:extent");
    extent.append_attribute("cx") = cx.constData();
    extent.append_attribute("cy") = cy.constData();
    pugi::xml_node effect = anchor.append_child("wp:effectExtent");
    for (const char *a : {"l", "t", "r", "b"})
        effect.append_attribute(a) = "0";
    // Text does not flow around the picture, so the picture takes no room from the paragraph.
    anchor.append_child("wp:wrapNone");
    pugi::xml_node docPr = anchor.append_child("wp:docPr");
    docPr.append_attribute("id") = n.constData();
    // pugixml copies the string on assignment, so the temporary array may end with this statement.
    docPr.append_attribute("name") = QByteArray("Page " + n).constData();
    anchor.append_child("wp:cNvGraphicFramePr");
    pugi::xml_node data = anchor.append_child("a:graphic").append_child("a:graphicData");
    data.append_attribute("uri") = PictureUri;
    pugi::xml_node pic = data.append_child("pic:pic");
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = n.constData();
    cNvPr.append_attribute("name") = QByteArray("page" + n + ".png").constData();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    // Must equal the id that documentRels() gives the same page, or the picture is not found.
    fill.append_child("a:blip").append_attribute("r:embed") = QByteArray("rIdPage" + n).constData();
    // Stretches the image over the whole shape, whatever its size in pixels.
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node spPr = pic.append_child("pic:spPr");
    // Repeats the size given in wp:extent; change both together.
    pugi::xml_node xfrm = spPr.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    pugi::xml_node ext = xfrm.append_child("a:ext");
    ext.append_attribute("cx") = cx.constData();
    ext.append_attribute("cy") = cy.constData();
    pugi::xml_node geom = spPr.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
}

QByteArray document(const QList<PagePackage::PageEntry> &pages)
{
    pugi::xml_document doc;
    pugi::xml_node root = PagePackage::addRoot(doc, "w:document");
    root.append_attribute("xmlns:w") = MainNs;
    root.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
    root.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    root.append_attribute("xmlns:pic") = PictureUri;
    pugi::xml_node body = root.append_child("w:body");

    // Needs at least one page, since first() may not be called on an empty list.
    const PagePackage::PageEntry &first = pages.first();
    const long pageW = twips(first.sizeMm.width());
    const long pageH = twips(first.sizeMm.height());
    for (int i = 0; i < pages.size(); ++i) {
        pugi::xml_node p = body.append_child("w:p");
        pugi::xml_node pPr = p.append_child("w:pPr");
        // The first paragraph already starts on a page, so three pages need two breaks.
        if (i > 0)
            pPr.append_child("w:pageBreakBefore");
        // Written out so that default paragraph spacing adds no height.
        pugi::xml_node spacing = pPr.append_child("w:spacing");
        spacing.append_attribute("w:before") = "0";
        spacing.append_attribute("w:after") = "0";
        addPicture(p, i + 1, pageW, pageH);
    }
    // As the last child of the body, this section's settings apply to the whole document.
    pugi::xml_node sect = body.append_child("w:sectPr");
    pugi::xml_node size = sect.append_child("w:pgSz");
    size.append_attribute("w:w") = QByteArray::number(qint64(pageW)).constData();
    size.append_attribute("w:h") = QByteArray::number(qint64(pageH)).constData();
    // Only marks the orientation: the width and height above are not swapped for it.
    if (first.landscape)
        size.append_attribute("w:orient") = "landscape";
    pugi::xml_node margins = sect.append_child("w:pgMar");
    for (const char *a : {"w:top", "w:right", "w:bottom", "w:left", "w:header", "w:footer", "w:gutter"})
        margins.append_attribute(a) = "0";
    return PagePackage::xmlBytes(doc);
}
} // namespace

Result<void> write(const QString &fileName, const QStringList &pageFiles, const PagePictures::Options &options)
{
    ZipPackageWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"), contentTypes());
    zip.add(QStringLiteral("_rels/.rels"),
            PagePackage::relationships({{"rId1", RelsPackageRel, QStringLiteral("word/document.xml")}}));
    // The %1 stands for the page number in the entry name.
    Result<QList<PagePackage::PageEntry>> pages =
        PagePackage::addPictures(zip, pageFiles, QStringLiteral("word/media/page%1.png"), options);
    // Leaves before zip.write(), so a failed picture yields no document.
    if (!pages)
        return pages.error();
    zip.add(QStringLiteral("word/_rels/document.xml.rels"), documentRels(*pages));
    zip.add(QStringLiteral("word/document.xml"), document(*pages));
    return zip.write(fileName);
}

} // namespace DocxWriter
