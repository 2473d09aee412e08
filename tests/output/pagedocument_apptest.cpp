// The documents of page pictures through their real readers: LibreOffice
// turns DOCX, ODT, DOC and RTF into PDF, xpstopdf does so for XPS and
// OpenXPS, and pdfinfo counts the pages and reads their size.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "exportwait.h"
#include "output/exportfilehelpers.h"
#include "output/exportrtf.h"
#include "output/exportviaprinter.h"
#include "output/exportviaword.h"
#include "output/exportviawriter.h"
#include "output/officeconversion.h"
#include "platform/libreofficerunner.h"
#include "platform/pagefolder.h"
#include "platform/reportfonts.h"
#include "platform/settings.h"
#include "platform/zippackage.h"
#include "support/qtprinters.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

// The defaults mark a failure: when pdfinfo can't start or reads no document, count stays -1 and
// firstSize stays invalid, so the comparisons in the tests fail instead of passing by chance.
struct PdfPages
{
    int count = -1;
    QSizeF firstSize;   // points
};

// Picks two lines out of pdfinfo's output. "Page size:  595.28 x 841.89 pts (A4)" is cut after the
// colon and split at blanks into 595.28, x, 841.89 and the rest, so width is part 0 and height
// part 2. Without a page range pdfinfo gives the size of the first page.
PdfPages pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {pdf});
    p.waitForFinished(30000);
    PdfPages pages;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Pages:"_s))
            pages.count = line.mid(6).trimmed().toInt();
        if (line.startsWith(u"Page size:"_s)) {
            const QStringList parts = line.mid(10).simplified().split(u' ');
            if (parts.size() >= 3)
                pages.firstSize = QSizeF(parts.at(0).toDouble(), parts.at(2).toDouble());
        }
    }
    return pages;
}

// The document as PDF, by its reader; empty when the reader failed.
QString toPdf(const QString &document, const QString &folder)
{
    const QString suffix = QFileInfo(document).suffix();
    const QString pdf = folder + u"/peer.pdf"_s;
    // Tests convert more than once into the same name. A PDF left by an earlier call would make a
    // failed xpstopdf look like a success, as the existence of the file is its only sign.
    QFile::remove(pdf);
    if (suffix == u"xps"_s || suffix == u"oxps"_s) {
        QProcess p;
        p.start(u"xpstopdf"_s, {document, pdf});
        p.waitForFinished(60000);
        return QFileInfo::exists(pdf) ? pdf : QString();
    }
    Conversion conversion;
    conversion.input = document;
    conversion.filter = u"pdf"_s;
    const Result<ConvertedFile> converted = LibreOfficeRunner::convert(conversion);
    if (!converted) {
        // ASSERT can't be used in a function that returns a value, so the reason is recorded here
        // and the empty path tells the caller to stop.
        ADD_FAILURE() << converted.error().text.toStdString();
        return {};
    }
    return converted->saveAs(pdf) ? pdf : QString();
}

ExportOutcome runExport(const Exporter &exporter, const ExportRequest &request)
{
    return waitForExport(exporter, request);
}

// Builds page pictures and requests for the exporters, and catches each file they would open for
// the user. Pages, output and the PDF made for checking have separate folders, so none can be
// taken for another.
struct PageDocumentTest : ::testing::Test
{
    void SetUp() override
    {
        ReportFonts::registerFonts();
        // The previous opener is kept, because the new one holds a pointer to this fixture.
        // TearDown() must put the old one back before the fixture is destroyed.
        opener = setFileOpener([this](const QString &f) {
            opened.append(f);
            return true;
        });
    }
    void TearDown() override
    {
        setFileOpener(opener);
        for (const QString &f : std::as_const(opened))
            QFile::remove(f);
        programSetting().remove();
        timeoutSetting().remove();
    }
    // Key and group must match what LibreOfficeRunner reads; the tests with a script in place of
    // LibreOffice depend on it. TearDown() removes both values so that later tests use the real
    // program and the usual limit.
    static Setting<QString> programSetting() { return {u"Program"_s, QString(), u"LibreOffice"_s, SettingKind::Config}; }
    static Setting<int> timeoutSetting() { return {u"ConvertTimeout"_s, 120, u"LibreOffice"_s, SettingKind::Config}; }

    // Adds its pages to the fixture's folder and lists what the folder then holds, so a second
    // call in the same test also lists the pages of the first.
    ExportRequest request(int pages, bool landscape, int kind)
    {
        for (int i = 1; i <= pages; ++i) {
            // The paper size is given upright in both cases; the orientation alone turns the page.
            ReportPage page(QSizeF(210, 297), landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
            page.addText(u"Страница %1"_s.arg(i), ReportFont{u"Arial"_s, 14}, QRectF(20, 20, 120, 10));
            page.addLine(QPointF(10, 10), QPointF(100, 150), 0.5);
            folder.add(page);
        }
        ExportRequest r;
        r.pages = folder.fileNames();
        r.landscape = landscape;
        // The number has no meaning by itself: 3 is XPS for ExportViaWord, ODT for ExportViaWriter
        // and OpenXPS for ExportViaPrinter.
        r.kind = kind;
        // No extension here: the exporter adds the one that belongs to the kind, and the tests
        // build the expected name the same way.
        r.target = out.filePath(u"отчет"_s);
        // Current page and range are both filled in, and pageChoice decides which of them counts.
        // Current gives page 3 alone, Range gives pages 2, 3 and 4.
        r.currentPage = 3;
        r.firstPage = 2;
        r.lastPage = 4;
        r.openMode = OpenMode::Keep;
        r.showProgress = false;
        return r;
    }

    PageFolder folder;
    QTemporaryDir out;
    QTemporaryDir peer;
    QStringList opened;
    FileOpener opener;
    ScriptedMessageBox boxes;
};

// One row of the table below: an exporter with its settings, then the extension and the number of
// pages the finished document must have.
struct WriterCase
{
    const char *name;
    Exporter exporter;
    int kind;
    int choice;
    bool landscape;
    QString extension;
    int pages;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of WriterCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const WriterCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PageDocuments : public PageDocumentTest, public ::testing::WithParamInterface<WriterCase>
{
};

TEST_P(PageDocuments, EveryChosenPageIsThereInItsOrientation)
{
    const WriterCase &c = GetParam();
    // The XPS and OpenXPS rows still run, as toPdf() reads them with xpstopdf and not with
    // LibreOffice.
    if (c.extension != u"xps"_s && c.extension != u"oxps"_s && !LibreOfficeRunner::isInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: its documents are not checked";
    ExportRequest r = request(5, c.landscape, c.kind);
    r.pageChoice = c.choice;
    const ExportOutcome outcome = runExport(c.exporter, r);
    ASSERT_EQ(outcome.outName, r.target + u'.' + c.extension) << boxes.last().text.toStdString();
    EXPECT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();
    if (c.extension == u"doc"_s) {
        QFile doc(outcome.outName);
        ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
        // Looks at the content and not just the name, so another format saved under .doc is
        // caught.
        EXPECT_TRUE(OfficeConversion::isWord97(doc.read(8)));
    }
    if (c.extension == u"odt"_s) {
        ZipPackageReader zip;
        ASSERT_TRUE(zip.open(outcome.outName).ok());
        // OpenDocument wants this entry first, so that the type can be recognised from the start
        // of the file. value(0) gives an empty string for an archive without entries, which fails
        // here without reading out of range.
        EXPECT_EQ(zip.entryNames().value(0), u"mimetype"_s);
    }
    const QString pdf = toPdf(outcome.outName, peer.path());
    ASSERT_FALSE(pdf.isEmpty());
    const PdfPages pages = pdfPages(pdf);
    EXPECT_EQ(pages.count, c.pages);
    // A4 in points: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89. The tolerance of
    // 2 points, about 0.7 mm, absorbs the rounding of the formats.
    const QSizeF a4 = c.landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
    EXPECT_NEAR(pages.firstSize.width(), a4.width(), 2.0);
    EXPECT_NEAR(pages.firstSize.height(), a4.height(), 2.0);
}

// The last number follows from the 5 pages of the request: All 5, Odd 3 (1, 3, 5), Even 2 (2, 4),
// Range 3 (2 to 4), Current 1. The names become parts of test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Writers, PageDocuments,
    ::testing::Values(
        WriterCase{"DocxAll", &ExportViaWord, 1, PageChoice::All, false, u"docx"_s, 5},
        WriterCase{"DocxRangeLandscape", &ExportViaWord, 1, PageChoice::Range, true, u"docx"_s, 3},
        WriterCase{"DocCurrent", &ExportViaWord, 4, PageChoice::Current, false, u"doc"_s, 1},
        WriterCase{"XpsOfWordEven", &ExportViaWord, 3, PageChoice::Even, false, u"xps"_s, 2},
        WriterCase{"OdtOdd", &ExportViaWriter, 3, PageChoice::Odd, false, u"odt"_s, 3},
        WriterCase{"OdtAllLandscape", &ExportViaWriter, 3, PageChoice::All, true, u"odt"_s, 5},
        WriterCase{"DocOfWriterRange", &ExportViaWriter, 1, PageChoice::Range, false, u"doc"_s, 3},
        WriterCase{"XpsOdd", &ExportViaPrinter, 2, PageChoice::Odd, false, u"xps"_s, 3},
        WriterCase{"XpsCurrentLandscape", &ExportViaPrinter, 2, PageChoice::Current, true, u"xps"_s, 1},
        WriterCase{"OxpsAll", &ExportViaPrinter, 3, PageChoice::All, false, u"oxps"_s, 5},
        WriterCase{"OxpsEvenLandscape", &ExportViaPrinter, 3, PageChoice::Even, true, u"oxps"_s, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageDocumentTest, RtfOpensWithEveryPage)
{
    if (!LibreOfficeRunner::isInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF is not checked";
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // A folder of its own for each round keeps the count at 3; in the fixture's folder the
        // second round would find the pages of the first as well.
        PageFolder pages;
        // Zero pages: the call just fills in the other fields, and the page list is replaced
        // below.
        ExportRequest r = request(0, landscape, 0);
        for (int i = 1; i <= 3; ++i) {
            ReportPage page(QSizeF(210, 297), landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
            page.addText(u"Страница %1"_s.arg(i), ReportFont{u"Arial"_s, 14}, QRectF(20, 20, 120, 10));
            pages.add(page);
        }
        r.pages = pages.fileNames();
        const ExportOutcome outcome = runExport(&ExportRTF, r);
        ASSERT_FALSE(outcome.outName.isEmpty());
        // Puts the RTF on the list of files that TearDown() deletes.
        opened.append(outcome.outName);
        const PdfPages pdf = pdfPages(toPdf(outcome.outName, peer.path()));
        EXPECT_EQ(pdf.count, 3);
        // Compares two truth values, so a portrait page in the landscape round fails just as a
        // landscape page in the portrait round does.
        EXPECT_EQ(pdf.firstSize.width() > pdf.firstSize.height(), landscape);
    }
}

TEST_F(PageDocumentTest, ACancelMidExportKeepsTheOldFile)
{
    // Cancels from inside the export's own progress call, when work has begun but pages are still
    // left. The test >= also holds if the reported number jumps past 2.
    struct CancelAfterTwo final : ExportProgress
    {
        void setPages(int done, int) override
        {
            if (done >= 2)
                cancel();
        }
    };
    for (const int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        ExportRequest r = request(6, false, kind);
        const QString target = r.target + (kind == 1 ? u".docx"_s : u".xps"_s);
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        // Closed before the export so that the old bytes are on disk and no open handle stands in
        // the way of replacing the file.
        old.close();
        // A new object for each round, so the cancel of the first can't carry over into the
        // second.
        r.progress = std::make_shared<CancelAfterTwo>();
        const ExportOutcome outcome = runExport(&ExportViaWord, r);
        EXPECT_EQ(outcome.outName, QString());
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old"));
        // The user asked for the cancel, so it ends without a message, unlike the failures in the
        // next test.
        EXPECT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();
    }
}

TEST_F(PageDocumentTest, ADamagedPageOrAFolderThatIsAFileIsSaid)
{
    ExportRequest r = request(3, false, 3);
    QFile damaged(r.pages.at(1));
    // WriteOnly alone would empty the file. ReadWrite keeps its content, and resize(12) then
    // leaves the first 12 bytes: a page that exists but breaks off.
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(12);
    damaged.close();
    boxes.answerDefaultWhenEmpty();
    EXPECT_EQ(runExport(&ExportViaWriter, r).outName, QString());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(u"Файл не создан: "_s)) << boxes.last().text.toStdString();
    // A failed export must not leave half a document under the final name.
    EXPECT_FALSE(QFileInfo::exists(r.target + u".odt"_s));

    // A plain file takes the place of a folder in the next target path, so nothing can be created
    // below it.
    QFile file(out.filePath(u"file"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ExportRequest intoFile = request(2, false, 2);
    intoFile.target = file.fileName() + u"/отчет"_s;
    EXPECT_EQ(runExport(&ExportViaPrinter, intoFile).outName, QString());
    // The boxes were not cleared in between, so this is the one from the damaged page plus one new
    // one.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.last().text.contains(u"отчет.xps"_s)) << boxes.last().text.toStdString();
}

struct StandIn
{
    const char *name;
    const char *script;
};

TEST_F(PageDocumentTest, ALibreOfficeThatHangsOrWritesNothingIsSaidAndTheOldDocStays)
{
    // exec replaces the shell with sleep, so ending the started process ends the sleep too. The
    // second script reports success with exit code 0 but leaves no file, so the exit code alone
    // must not count as a conversion.
    const StandIn standIns[] = {{"hangs", "#!/bin/sh\nexec sleep 60\n"}, {"writes nothing", "#!/bin/sh\nexit 0\n"}};
    timeoutSetting().setValue(2);
    for (const StandIn &s : standIns) {
        SCOPED_TRACE(s.name);
        const QString program = out.filePath(u"soffice-standin"_s);
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(s.script);
        script.close();
        // The script needs the execute bit to be started as a program, and a newly created file
        // doesn't have it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        programSetting().setValue(program);

        PageFolder pages;
        ExportRequest r = request(2, false, 1);
        const QString target = r.target + u".doc"_s;
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
        old.close();
        // Cleared in each round, otherwise the second would count 2 boxes.
        boxes.clear();
        boxes.answerDefaultWhenEmpty();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(runExport(&ExportViaWriter, r).outName, QString());
        // Far below the 60 seconds of the sleeping script, so the configured limit of 2 must have
        // ended it.
        EXPECT_LT(timer.elapsed(), 30000);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().text.startsWith(u"Не удалось сохранить документ LibreOffice Writer !|LibreOffice"_s))
            << boxes.last().text.toStdString();
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old"));
    }

    // A cancel while the conversion hangs ends it at once, silently.
    struct CancelOnConversion final : ExportProgress
    {
        // Tied to the wording of the status: if the text no longer began with this word, cancel()
        // would not be called.
        void setStatus(const QString &text) override
        {
            if (text.startsWith(u"Преобразование"_s))
                cancel();
        }
    };
    timeoutSetting().setValue(60);
    ExportRequest r = request(1, false, 4);
    r.progress = std::make_shared<CancelOnConversion>();
    // Drops the box of the last round, so that a count of 0 speaks for this export alone.
    boxes.clear();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runExport(&ExportViaWord, r).outName, QString());
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(boxes.count(), 0) << boxes.last().text.toStdString();
    // Kind 4 of ExportViaWord writes the same .doc name as the loop above, so the "old" file of
    // its last round is the one that must survive.
    QFile kept(r.target + u".doc"_s);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

} // namespace
