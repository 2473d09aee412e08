/*
 * Runs the PDF and text exports for real and checks what they wrote, the PDFs with pdfinfo and
 * pdftotext, which must be installed. An export is started with a request and reports through a
 * callback, for which runExport waits. The file opener is replaced by one that just records the
 * path, and message boxes are answered from a script, so the answer must be queued before an
 * export that is expected to fail. The last test drives a whole report through the engine.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "../core/reportfixtures.h"
#include "exportwait.h"
#include "output/exportbuiltinpdf.h"
#include "output/exportfilehelpers.h"
#include "output/exporttxt.h"
#include "output/exportviaprinter.h"
#include "output/outputregistration.h"
#include "platform/pagefolder.h"
#include "platform/textexport.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

// Only standard output is returned. A tool that cannot be started gives an empty string, so the
// failure shows in the check of the text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &file)
{
    // The final - sends the text to standard output, where each page ends with a form feed.
    return run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
}

// From a line such as "Pages:   3" this gives 3; a field that is not there gives an empty string.
QString pdfInfoField(const QString &info, const QString &field)
{
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

ExportOutcome runExport(const std::function<void(ExportDone)> &start)
{
    return waitForExport(start, 60000);
}

struct ExportTest : ::testing::Test
{
    void SetUp() override
    {
        // The lambda holds this, and the opener is process-wide, so TearDown has to reset it
        // before the fixture is gone.
        setFileOpener([this](const QString &f) {
            opened.append(f);
            return true;
        });
        ReportExporters::instance().reset();
        ReportFonts::registerFonts();
    }
    void TearDown() override
    {
        setFileOpener(nullptr);
        ReportExporters::instance().reset();
        // opened is also the list of files to remove, so a test that makes a file without opening
        // it adds the path by hand.
        for (const QString &f : std::as_const(opened))
            QFile::remove(f);
    }
    // files is a member and keeps growing: a second call in one test would return the first pages
    // as well.
    QStringList makePages(int n)
    {
        for (int i = 1; i <= n; ++i) {
            ReportPage page;
            page.addText(u"Страница %1 отчета"_s.arg(i), ReportFont{u"Arial"_s, 12}, QRectF(20, 20, 120, 8));
            files.append(folder.add(page).value());
        }
        return files;
    }
    PageFolder folder;
    QStringList files;
    QStringList opened;
    ScriptedMessageBox boxes;
};

TEST_F(ExportTest, BuiltinPdfHasItsPagesWordsAndInformation)
{
    const Result<QString> made = ExportBuiltinPDF(makePages(3));
    ASSERT_TRUE(made.ok()) << made.error().text.toStdString();
    opened.append(made.value());
    EXPECT_TRUE(made.value().startsWith(ExportTempFolder()));
    EXPECT_EQ(QFileInfo(made.value()).completeBaseName().size(), 36);
    const QString info = run(u"pdfinfo"_s, {made.value()});
    EXPECT_EQ(pdfInfoField(info, u"Pages"_s), u"3"_s);
    EXPECT_EQ(pdfInfoField(info, u"Title"_s), u"Report in PDF"_s);
    EXPECT_EQ(pdfInfoField(info, u"Creator"_s), u"Tarvelo"_s);
    EXPECT_EQ(pdfInfoField(info, u"Producer"_s), u"http://www.tarvelo.ru"_s);
    EXPECT_EQ(pdfInfoField(info, u"Subject"_s), u"https://www.tarvelo.ru"_s);
    EXPECT_EQ(pdfInfoField(info, u"Author"_s), u"Tarvelo, программы для бухгалтерии"_s);
    EXPECT_EQ(pdfInfoField(info, u"Keywords"_s), u"Orlam «Кирлепа»: платежные поручения"_s);
    const QString text = pdfText(made.value());
    const qsizetype p1 = text.indexOf(u"Страница 1 отчета"_s);
    const qsizetype p3 = text.indexOf(u"Страница 3 отчета"_s);
    EXPECT_GE(p1, 0);
    EXPECT_GT(p3, p1);
}

TEST_F(ExportTest, BuiltinPdfNamedAfterATitleStaysInTheTemporaryFolder)
{
    const Result<QString> made = ExportBuiltinPDF(makePages(1), true, u"../../Отчет: март/2026"_s);
    ASSERT_TRUE(made.ok());
    opened.append(made.value());
    EXPECT_EQ(QFileInfo(made.value()).absolutePath() + u'/', ExportTempFolder());
    // Separators and the colon become underscores; the leading dots go and the inner pair shrinks
    // to one.
    EXPECT_EQ(QFileInfo(made.value()).fileName(), u"_._Отчет_ март_2026.pdf"_s);
}

TEST_F(ExportTest, SafeFileNames)
{
    struct Case
    {
        QString title, name;
    };
    // Control characters count like separators, and blanks and dots at either end are dropped.
    const Case cases[] = {
        {u"Реестр платежек"_s, u"Реестр платежек"_s},
        {u"a/b\\c"_s, u"a_b_c"_s},
        {u"..\\..\\etc"_s, u"_._etc"_s},
        {u"  .скрытый.  "_s, u"скрытый"_s},
        {u"x\ty\u0001z"_s, u"x_y_z"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(SafeFileNameComponent(c.title), c.name);
    }
    // Where nothing usable remains of the title, a new 36-character name takes its place.
    for (const QString &nothing : {u""_s, u".."_s, u"///"_s}) {
        const QString name = SafeFileNameComponent(nothing);
        EXPECT_EQ(name.size(), 36);
        EXPECT_FALSE(name.contains(u'/'));
    }
    EXPECT_EQ(TempFileName().size(), 36);
    EXPECT_NE(TempFileName(), TempFileName());
}

TEST_F(ExportTest, PageChoiceCounts)
{
    // The end is cut to the document: pages 2 to 5 of 3 are pages 2 and 3. Of 5 pages, 2 and 4 are
    // even and 1, 3 and 5 odd; an unknown choice counts 0.
    EXPECT_EQ(CountSelectedPages(PageChoice::Range, 3, 2, 5), 2);
    EXPECT_EQ(CountSelectedPages(PageChoice::Even, 5, 0, 0), 2);
    EXPECT_EQ(CountSelectedPages(PageChoice::Odd, 5, 0, 0), 3);
    EXPECT_EQ(CountSelectedPages(PageChoice::Current, 0, 0, 0), 1);
    EXPECT_EQ(CountSelectedPages(9, 5, 0, 0), 0);
    EXPECT_EQ(FileKindExt(1, 3), u"xps"_s);
    EXPECT_EQ(FileKindExt(3, 2), u"odt"_s);
}

TEST_F(ExportTest, PdfOpenOpensTheFileOrSaysItWasNotMade)
{
    ExportRequest request;
    request.pages = makePages(2);
    ExportOutcome outcome = runExport([&](ExportDone d) { ExportPDFOpen(request, d); });
    ASSERT_FALSE(outcome.outName.isEmpty());
    EXPECT_EQ(opened, QStringList{outcome.outName});
    EXPECT_EQ(outcome.result, 0);

    // A page file that is gone: no PDF, and the user is told so.
    boxes.answer(MessageAnswer::Ok);
    request.pages = QStringList{folder.path() + u"/missing.mvp"_s};
    outcome = runExport([&](ExportDone d) { ExportPDFOpen(request, d); });
    EXPECT_TRUE(outcome.outName.isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(u"PDF не создан"_s));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ExportTest, PdfThroughTheSystemWriterTakesThePageChoice)
{
    ExportRequest request;
    request.pages = makePages(5);
    request.kind = 1;
    request.pageChoice = PageChoice::Odd;
    request.openMode = OpenMode::Keep;
    // Given without an extension; the export adds .pdf.
    request.target = folder.path() + u"/odd"_s;
    const ExportOutcome outcome = runExport([&](ExportDone d) { ExportViaPrinter(request, d); });
    ASSERT_EQ(outcome.outName, folder.path() + u"/odd.pdf"_s);
    EXPECT_TRUE(opened.isEmpty());
    // Odd pages of 5 are 1, 3 and 5, hence 3.
    EXPECT_EQ(pdfInfoField(run(u"pdfinfo"_s, {outcome.outName}), u"Pages"_s), u"3"_s);
    const QString text = pdfText(outcome.outName);
    EXPECT_TRUE(text.contains(u"Страница 5 отчета"_s));
    EXPECT_FALSE(text.contains(u"Страница 2 отчета"_s));
}

// A failed export over a file the user named keeps that file as it was.
TEST_F(ExportTest, PdfThroughTheSystemWriterKeepsTheOldFileWhenItFails)
{
    const QString target = folder.path() + u"/kept"_s;
    const QByteArray old = "the previous document";
    {
        // The inner block closes the file, so the old content is on disk before the export starts.
        QFile f(target + u".pdf"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    boxes.answer(MessageAnswer::Ok);
    ExportRequest request;
    request.pages = QStringList{folder.path() + u"/missing.mvp"_s};
    request.kind = 1;
    request.openMode = OpenMode::Keep;
    request.target = target;
    const ExportOutcome outcome = runExport([&](ExportDone d) { ExportViaPrinter(request, d); });
    EXPECT_TRUE(outcome.outName.isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(u"PDF не создан"_s));
    QFile f(target + u".pdf"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);

    // A folder of that name cannot be replaced.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"taken.pdf"_s));
    boxes.answer(MessageAnswer::Ok);
    const Result<QString> refused = PrepareExportTarget(folder.path() + u"/taken"_s, u".pdf"_s);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().text.startsWith(u"Нет доступа к файлу: "_s));
    // One box from the failed export and one from PrepareExportTarget, which reports the refusal
    // itself.
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(ExportTest, TextExportPlacesRuns)
{
    ReportPage page;
    page.addText(u"Слева"_s, ReportFont{}, QRectF(0, 0, 0, 0));
    // Positions turn into text by division: 20 columns to the right gives 20 blanks, 2 lines down
    // gives index 2, with an empty line between.
    page.addText(u"Справа"_s, ReportFont{}, QRectF(20 * TextExport::ColumnMm, 2 * TextExport::LineMm, 0, 0));
    ExportRequest request;
    request.pages = QStringList{folder.add(page).value()};
    const ExportOutcome outcome = runExport([&](ExportDone d) { ExportTXT(request, d); });
    ASSERT_FALSE(outcome.outName.isEmpty());
    EXPECT_EQ(opened, QStringList{outcome.outName});
    QFile file(outcome.outName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], u"Слева"_s);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QString(20, u' ') + u"Справа"_s);
}

// The engine's copies reach a real export in their order.
TEST_F(ExportTest, CopiesReachTheBuiltinPdfInOrder)
{
    // SetUp has emptied the registry, so the engine would find no exporter without this call.
    registerOutputExporters();
    // Two rows at one per page make 2 pages, and 3 copies of them 6.
    ListReport report(numberedRows(2), 1);
    report.eset().COUNTCOPY = 3;
    report.eset().SKIPPREVIEW = ReportOutputMode::BuiltinPdf;
    bool finished = false;
    QObject::connect(&report, &ReportEngine::finished, &report, [&](int) { finished = true; });
    ASSERT_TRUE(report.start());
    QElapsedTimer timer;
    timer.start();
    // The engine finishes through the event loop, so the test has to turn it; 60 seconds bound the
    // wait.
    while (!finished && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(finished);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(pdfInfoField(run(u"pdfinfo"_s, {opened[0]}), u"Pages"_s), u"6"_s);
    // SkipEmptyParts drops the empty piece after the last form feed.
    const QStringList pages = pdfText(opened[0]).split(u'\f', Qt::SkipEmptyParts);
    QStringList order;
    for (const QString &p : pages)
        order.append(p.contains(u"Запись 1"_s) ? u"1"_s : p.contains(u"Запись 2"_s) ? u"2"_s : u"?"_s);
    // Whole copies follow each other, not 1,1,1,2,2,2. A page with neither record would show as a
    // question mark.
    EXPECT_EQ(order.join(u','), u"1,2,1,2,1,2"_s);
}

} // namespace
