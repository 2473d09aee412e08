// The RTF and HTML exports: their texts around the page pictures.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "exportwait.h"
#include "output/exportfilehelpers.h"
#include "output/exporthtml.h"
#include "output/exportrtf.h"
#include "platform/pagefolder.h"
#include "platform/reportfonts.h"
#include "support/qtprinters.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pages are written into folder and exports into out, so a listing of out shows just what the
// export and the test itself left there.
struct PictureExportTest : ::testing::Test
{
    void SetUp() override { ReportFonts::registerFonts(); }
    // The size stays 210 by 297 for both orientations, and the page turns it: a landscape page
    // comes out 2339 by 1654 pixels. Numbering starts at 1 and the paths are returned in page
    // order.
    QStringList makePages(int n, bool landscape = false)
    {
        QStringList files;
        for (int i = 1; i <= n; ++i) {
            ReportPage page(QSizeF(210, 297), landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
            page.addText(u"Страница %1"_s.arg(i), ReportFont{u"Arial"_s, 14}, QRectF(20, 20, 120, 10));
            files.append(folder.add(page).value());
        }
        return files;
    }
    PageFolder folder;
    QTemporaryDir out;
};

// Every line of picture data (hexadecimal digits only) as "<hex>".
QByteArray maskPictures(QByteArray rtf)
{
    // Splitting at LF leaves the CR at the end of each line, so the pattern allows for it and the
    // replacement puts it back. The minimum of 64 digits keeps short hexadecimal-looking lines
    // unmasked.
    QList<QByteArray> lines = rtf.split('\n');
    static const QRegularExpression hex(u"^[0-9a-f]{64,}\r?$"_s);
    for (QByteArray &line : lines)
        if (hex.match(QString::fromLatin1(line)).hasMatch())
            line = "<hex>\r";
    return lines.join('\n');
}

// Compares the whole file byte for byte, with just the picture data masked. No title is set, so
// the expected one is the default, the word Форма in cp1251 bytes (d4 ee f0 ec e0).
TEST_F(PictureExportTest, RtfOfOnePortraitPage)
{
    RtfExport::Options options;
    options.author = u"ООО «Ромашка»"_s;
    options.created = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    const QString file = out.filePath(u"one.rtf"_s);
    const Result<void> written = RtfExport::write(file, makePages(1), options);
    ASSERT_TRUE(written.ok()) << written.error().text.toStdString();
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\r\n"
        "{\\fonttbl{\\f0\\fcharset204 Arial;}}\r\n"
        "{\\colortbl \\red0\\green0\\blue0;}\r\n"
        "{\\info{\\title \\'d4\\'ee\\'f0\\'ec\\'e0}{\\author \\'ce\\'ce\\'ce \\'ab\\'d0\\'ee\\'ec\\'e0\\'f8\\'ea\\'e0\\'bb}"
        "{\\creatim\\yr2026\\mo03\\dy05\\hr09\\min07}{\\*\\windowcaption \\'d4\\'ee\\'f0\\'ec\\'e0}}\r\n"
        "\\paperw11880\\paperh15931\\margl0\\margr0\\margt0\\margb0\\sectd\\psz256\\viewkind1\\viewscale100\\viewzk0\r\n"
        "\\pard\\plain{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright11880\\shpbottom15931\\shpfhdr0"
        "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz0\r\n"
        "{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}\r\n"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw1654\\pich2339\\picwgoal11880\\pichgoal15931\r\n"
        "<hex>\r\n"
        "}}}}}\r\n"
        "\\par }\r\n";
    const QByteArray rtf = readAll(file);
    EXPECT_EQ(maskPictures(rtf), expected);
    // The picture is the page's PNG.
    const qsizetype start = rtf.indexOf("\\pichgoal15931\r\n") + 16;
    // The 16 is the marker's own length, 14 characters and CR LF, so start is the first
    // hexadecimal digit and the data runs to the next CR.
    const QByteArray png = QByteArray::fromHex(rtf.mid(start, rtf.indexOf('\r', start) - start));
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_EQ(image.size(), QSize(1654, 2339));
}

TEST_F(PictureExportTest, RtfLandscapePagesEachOnASheetOfTheirOwn)
{
    RtfExport::Options options;
    options.landscape = true;
    options.author = u"Tarvelo"_s;
    options.created = QDateTime::currentDateTime();
    const QString file = out.filePath(u"three.rtf"_s);
    ASSERT_TRUE(RtfExport::write(file, makePages(3, true), options).ok());
    const QByteArray rtf = maskPictures(readAll(file));
    // Only the picture's pixels are the portrait ones swapped; the sheet is 16831 by 10980 here
    // against 11880 by 15931 upright, so each orientation needs its own figures.
    EXPECT_TRUE(rtf.contains("\\paperw16831\\paperh10980\\margl0"));
    for (const char *z : {"0", "1", "2"}) {
        SCOPED_TRACE(z);
        QByteArray shape("\\shpleft0\\shptop0\\shpright16831\\shpbottom10980");
        shape += "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz";
        shape += z;
        EXPECT_TRUE(rtf.contains(shape));
    }
    EXPECT_EQ(rtf.count("\\picw2339\\pich1654\\picwgoal16831\\pichgoal10980\r\n<hex>\r\n}}}}}\r\n"), 3);
    // A page break stands between pages and not after the last: three pages give two breaks, and
    // the last one ends with \par.
    EXPECT_EQ(rtf.count("}}}}}\r\n\\page\r\n"), 2);
    EXPECT_TRUE(rtf.endsWith("}}}}}\r\n\\par }\r\n"));
}

TEST_F(PictureExportTest, RtfTextsOutsideCp1251AreUnicodeEscapes)
{
    // Braces and backslash are RTF syntax and take a backslash; € and Ё exist in cp1251 and become
    // its bytes 88 and a8.
    EXPECT_EQ(RtfExport::encodeText(u"a{b}\\ €Ё"_s), QByteArray("a\\{b\\}\\\\ \\'88\\'a8"));
    // Ω is not in cp1251, so its code U+03A9 is written in decimal, 937, and the question mark is
    // what a reader without Unicode shows.
    EXPECT_EQ(RtfExport::encodeText(u"Ω"_s), QByteArray("\\u937?"));
}

TEST_F(PictureExportTest, RtfWithADamagedPageLeavesNoFileAndKeepsTheOld)
{
    // The first page stays whole, so the failure may be met only after good output was produced.
    QStringList pages = makePages(2);
    QFile damaged(pages.at(1));
    // ReadWrite keeps the content, where WriteOnly would empty the file at once; resize then
    // leaves its first 10 bytes.
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(10);
    damaged.close();
    const QString file = out.filePath(u"old.rtf"_s);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    RtfExport::Options options;
    const Result<void> written = RtfExport::write(file, pages, options);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(readAll(file), QByteArray("old"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{u"old.rtf"_s});
}

TEST_F(PictureExportTest, HtmlOfThreePagesWithAnEscapedTitle)
{
    HtmlExport::Options options;
    options.title = u"<&>"_s;
    const QString file = out.filePath(u"B.htm"_s);
    const Result<void> written = HtmlExport::write(file, makePages(3), options);
    ASSERT_TRUE(written.ok()) << written.error().text.toStdString();
    // The u of the first piece and the _s of the last apply to the whole joined literal.
    const QString expected = u"<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>&lt;&amp;&gt;</title>\r\n"
                             "</head>\r\n<body>\r\n"
                             "<p><img src=\"B_1.png\" width=\"794\" height=\"1123\"alt=\"Страница 1\"></p>\r\n"
                             "<p><img src=\"B_2.png\" width=\"794\" height=\"1123\"alt=\"Страница 2\"></p>\r\n"
                             "<p><img src=\"B_3.png\" width=\"794\" height=\"1123\"alt=\"Страница 3\"></p>\r\n"
                             "</body>\r\n</html>"_s;
    EXPECT_EQ(QString::fromUtf8(readAll(file)), expected);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const QImage picture(out.filePath(u"B_%1.png"_s.arg(i)));
        EXPECT_EQ(picture.size(), QSize(1654, 2339));
    }
}

TEST_F(PictureExportTest, HtmlWithAMissingPageLeavesNothing)
{
    QStringList pages = makePages(3);
    // Removing the last page means that two pictures could be written before the failure; those
    // have to go as well.
    QFile::remove(pages.at(2));
    const Result<void> written = HtmlExport::write(out.filePath(u"B.htm"_s), pages, {});
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());
}

TEST_F(PictureExportTest, ExportsOfThePreviewGoToAFolderOfThisUserOnly)
{
    // ExportTempFolder ends in a slash; cleanPath drops it, since otherwise absolutePath would
    // give the folder itself and not its parent.
    const QFileInfo folder(QDir::cleanPath(ExportTempFolder()));
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // In Qt's permission flags 0x0070 is the group and 0x0007 is everyone else, so no bit may be
    // left for either.
    EXPECT_EQ(int(folder.permissions() & 0x0077), 0) << std::hex << int(folder.permissions());

    ScriptedMessageBox boxes;
    QStringList opened;
    // The opener holds a reference to the local opened, so the earlier one must be put back before
    // the test returns.
    const FileOpener before = setFileOpener([&opened](const QString &f) {
        opened.append(f);
        return true;
    });
    ExportRequest request;
    request.pages = makePages(2);
    request.eset.NAMEREPORT = u"Отчет"_s;
    request.showProgress = false;
    for (const Exporter &exporter : {Exporter(&ExportHTML), Exporter(&ExportRTF)}) {
        const ExportOutcome outcome = waitForExport(exporter, request);
        EXPECT_EQ(QFileInfo(outcome.outName).absolutePath() + u'/', ExportTempFolder());
        EXPECT_EQ(opened.value(opened.size() - 1), outcome.outName);
        // These files lie in the real temporary folder, which no QTemporaryDir empties. Removing a
        // picture that does not exist just returns false.
        QFile::remove(outcome.outName);
        QFile::remove(HtmlExport::pictureFile(outcome.outName, 1));
        QFile::remove(HtmlExport::pictureFile(outcome.outName, 2));
    }
    EXPECT_EQ(boxes.count(), 0);
    setFileOpener(before);
}

} // namespace
