/*
 * Draws three known pages, sends them through PdfWriter and PageImages, and checks the results
 * from outside. The PDF is read back with the command line tools pdfinfo, pdffonts and pdftotext,
 * so they must be on the PATH, and the words they find are compared with the same table that
 * placed the texts. Two tests make writing fail in different ways and require the old file to
 * survive. The last one checks pixels, PNG and SVG.
 */
#include "platform/pdfwriter.h"

#include <atomic>
#include <cmath>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/pagefolder.h"
#include "platform/pageimages.h"
#include "platform/reportfonts.h"
#include "tests/support/fullfilesystem.h"

namespace {

// A point is 1/72 inch, so a text placed at 20 mm should start at 20 * 72 / 25.4 = 56.7 points.
constexpr double PtPerMm = 72.0 / 25.4;

struct Word {
    int page;
    QString text;
    double xMin, yMin, xMax, yMax;  // points
};

// A tool that does not start, crashes, returns non-zero or runs past 30 seconds gives an error
// text in place of its output. The patterns looked for are then absent, and the checks that print
// the output show the reason.
QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext -bbox lists each word inside its page element, with y counted down from the top of the
// page, the same direction as the report's coordinates. One pattern matches both page and word
// tags, so the matches come in document order and the number of page tags seen so far is the page
// of the next word.
QList<Word> words(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> out;
    int page = 0;
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        out.append({page, m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                    m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
}

// What the test draws and then looks for in the PDF.
struct Placed {
    int page;
    QString text;
    QString family;
    double x, y;  // mm, top left of the box
};

// Each text is one word without spaces, because pdftotext splits at spaces and the test looks for
// a whole match. No text occurs twice, so the first match is the right one.
const Placed placedTexts[] = {
    {1, u"Платёжное"_qs, QStringLiteral("Times New Roman"), 20, 30},
    {1, QStringLiteral("Arial42"), QStringLiteral("Arial"), 120, 250},
    {2, u"Альбомная"_qs, QStringLiteral("Tahoma"), 200, 150},
    {3, QStringLiteral("Calibri7"), QStringLiteral("Calibri"), 10, 10},
    {3, u"Итого"_qs, QStringLiteral("MS Sans Serif"), 60, 100},
};

QList<ReportPage> threePages()
{
    // The second page is given as 210 x 297 with Landscape and must come out 297 wide. The first
    // relies on the defaults, which the tests expect to be A4 upright.
    QList<ReportPage> pages = {ReportPage(), ReportPage(QSizeF(210, 297), PageOrientation::Landscape),
                               ReportPage(QSizeF(148, 210))};
    for (const Placed &p : placedTexts)
        pages[p.page - 1].addText(p.text, ReportFont{p.family, 12}, QRectF(p.x, p.y, 0, 0));
    for (ReportPage &page : pages) {
        page.addLine(QPointF(10, 10), QPointF(100, 10), 0.3);
        page.addBox(BoxItem{QRectF(10, 20, 30, 15), 0.2, 0xff000000, 0xff000000});
    }
    return pages;
}

// googletest makes a new fixture for each test, so each has its own folder, which QTemporaryDir
// removes with the fixture.
class PdfWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(PdfWriterTest, WritesVectorTextWhereItWasDrawn)
{
    ASSERT_TRUE(ReportFonts::registerFonts());
    PageFolder folder;
    for (const ReportPage &page : threePages())
        ASSERT_TRUE(folder.add(page).ok());

    PdfWriter::Options options;
    options.info.author = u"Издатель"_qs;
    options.info.subject = QStringLiteral("https://example.invalid");
    QList<std::pair<int, int>> progress;
    options.progress = [&](int done, int total) { progress.append({done, total}); };
    const QString pdf = path(QStringLiteral("report.pdf"));
    const Result<void> written = PdfWriter::writeFiles(pdf, folder.fileNames(), options);
    ASSERT_TRUE(written.ok()) << written.error().text.toStdString();
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("3"), pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // Title and creator were not set in the options, so these are the defaults; author and subject
    // were.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Report in PDF\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Tarvelo\\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(u"Author:\\s+Издатель\\n"_qs)));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+https://example.invalid\\n"))));
    // 210 x 297 mm is 595.28 x 841.89 points; the sizes are expected rounded to whole points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page    1 size:\\s+595 x 842 pts \\(A4\\)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page    2 size:\\s+842 x 595 pts"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page    3 size:\\s+420 x 595 pts \\(A5\\)"))));

    // Each report family drawn in its metric-compatible face, all embedded.
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    for (const char *face : {"LiberationSerif", "LiberationSans", "Tahoma", "Carlito"})
        EXPECT_TRUE(fonts.contains(QLatin1String(face))) << face << "\n" << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QLatin1String("DejaVu"))) << fonts.toStdString();
    // pdffonts ends a row with the columns emb, sub and uni and the two numbers of the object. A
    // "no" in the first of the three means not embedded.
    EXPECT_FALSE(fonts.contains(QRegularExpression(QStringLiteral(" no +(yes|no) +(yes|no) +\\d+ +\\d+\\n"))))
        << "a font not embedded:\n" << fonts.toStdString();

    const QList<Word> found = words(pdf);
    for (const Placed &p : placedTexts) {
        SCOPED_TRACE(p.text.toStdString());
        const auto it = std::find_if(found.begin(), found.end(), [&](const Word &w) { return w.text == p.text; });
        ASSERT_NE(it, found.end());
        EXPECT_EQ(it->page, p.page);
        // The left edge within a point. The top within 3 points: the reader
        // puts it at the ascent the font declares, which for Carlito lies
        // 0.2 em below the line top the text was laid out from.
        EXPECT_NEAR(it->xMin, p.x * PtPerMm, 1.0);
        EXPECT_NEAR(it->yMin, p.y * PtPerMm, 3.0);
        EXPECT_GT(it->xMax - it->xMin, 20.0);
        // 12 * 1.15 = 13.8 points, a usual line height for this size, so 11.3 to 16.3 passes.
        EXPECT_NEAR(it->yMax - it->yMin, 12.0 * 1.15, 2.5);
    }
}

TEST_F(PdfWriterTest, WritesWholeOrNothing)
{
    const QString pdf = path(QStringLiteral("kept.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    const auto unchanged = [&] {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) && f.readAll() == QByteArray("previous");
    };

    // Cancelled after the second page.
    std::atomic_bool cancel = false;
    PdfWriter::Options options;
    options.cancel = &cancel;
    // The flag is assigned, not just set: a call with done == 3 would clear it again. The writer
    // therefore has to look at it between the second and the third page.
    options.progress = [&](int done, int) { cancel = done == 2; };
    Result<void> r = PdfWriter::write(pdf, threePages(), options);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, PdfWriter::Cancelled);
    EXPECT_TRUE(unchanged());

    // A damaged page file in the middle of the list.
    PageFolder folder;
    for (const ReportPage &page : threePages())
        ASSERT_TRUE(folder.add(page).ok());
    {
        QFile damaged(folder.fileNames().at(1));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        damaged.resize(damaged.size() - 3);
    }
    r = PdfWriter::writeFiles(pdf, folder.fileNames());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().messageNo, 26);
    EXPECT_TRUE(unchanged());

    r = PdfWriter::write(pdf, {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, PdfWriter::NoPages);
    EXPECT_TRUE(unchanged());

    r = PdfWriter::write(path(QStringLiteral("no-such-folder/x.pdf")), threePages());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().messageNo, 12);

    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.pdf")});
}

// The disk fills while the PDF is written: early, half-way, or with only the
// last bytes (the trailer and the information update, which sit in the
// write buffer until the end) left to go.
TEST_F(PdfWriterTest, FullDiskKeepsTheOldFile)
{
    // A trial write measures the PDF; the limits below rely on the same pages giving the same
    // length again. It is removed so that kept.pdf is the one entry expected in the folder.
    const QString whole = path(QStringLiteral("whole.pdf"));
    ASSERT_TRUE(PdfWriter::write(whole, threePages()).ok());
    const qint64 size = QFileInfo(whole).size();
    ASSERT_GT(size, 1000);
    ASSERT_TRUE(QFile::remove(whole));

    const QString pdf = path(QStringLiteral("kept.pdf"));
    const QByteArray previous = "previous";
    for (qint64 room : {qint64(0), qint64(100), size / 2, size - 10, size - 1}) {
        SCOPED_TRACE(room);
        {
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(previous), previous.size());
        }
        // Declared outside the inner scope so that the checks run after the FullFileSystem object
        // is destroyed.
        Result<void> r;
        {
            FullFileSystem full(room);
            ASSERT_TRUE(full.active());
            r = PdfWriter::write(pdf, threePages());
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().messageNo, 12);
        // The error must name the file asked for, not some temporary one.
        EXPECT_EQ(r.error().argValue(QStringLiteral("File")), pdf);
        EXPECT_EQ(fileBytes(pdf), previous);
        EXPECT_EQ(folderEntries(m_dir.path()), QStringList{QStringLiteral("kept.pdf")});
    }
}

TEST_F(PdfWriterTest, PngAndSvgHaveThePageSize)
{
    QList<ReportPage> pages = threePages();
    // A solid colour stays pure red however the 4 x 4 pixels are stretched to 20 x 10 mm.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QByteArray redPng;
    QBuffer buffer(&redPng);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    pages[0].addImage(ImageItem{QRectF(100, 100, 20, 10), redPng});
    // Bytes that do not decode must leave the area white and not spoil the page; the pixel at 160,
    // 105 mm lies inside it.
    pages[0].addImage(ImageItem{QRectF(150, 100, 20, 10), QByteArray("not a picture")});

    const QImage portrait = PageImages::toImage(pages[0], 96);
    // 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded to whole pixels.
    EXPECT_EQ(portrait.size(), QSize(794, 1123));
    EXPECT_EQ(PageImages::toImage(pages[1], 96).size(), QSize(1123, 794));
    // Inside the filled box (10..40 x 20..35 mm) and outside it.
    EXPECT_EQ(qGray(portrait.pixel(int(25 / 25.4 * 96), int(27 / 25.4 * 96))), 0);
    EXPECT_EQ(portrait.pixel(int(150 / 25.4 * 96), int(150 / 25.4 * 96)), qRgb(255, 255, 255));
    EXPECT_EQ(portrait.pixel(int(110 / 25.4 * 96), int(105 / 25.4 * 96)), qRgb(255, 0, 0));
    EXPECT_EQ(portrait.pixel(int(160 / 25.4 * 96), int(105 / 25.4 * 96)), qRgb(255, 255, 255));

    const QString png = path(QStringLiteral("page.png"));
    ASSERT_TRUE(PageImages::writePng(pages[2], png, 150).ok());
    QImage loaded;
    ASSERT_TRUE(loaded.load(png, "PNG"));
    EXPECT_EQ(loaded.size(), QSize(874, 1240));

    const QByteArray svg = PageImages::toSvg(pages[1], QStringLiteral("Страница"));
    EXPECT_TRUE(svg.contains("width=\"297mm\" height=\"210mm\"")) << svg.left(400).toStdString();
    // User units are tenths of a millimetre.
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 2970 2100\""));
    // The text has to stay text in the SVG, as UTF-8, and not become outlines.
    EXPECT_TRUE(svg.contains(u"Альбомная"_qs.toUtf8()));
    const QString svgFile = path(QStringLiteral("page.svg"));
    ASSERT_TRUE(PageImages::writeSvg(pages[1], svgFile).ok());
    EXPECT_GT(QFile(svgFile).size(), 0);
}

} // namespace
