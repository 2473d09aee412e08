/*
 * Drives the report preview, the output dialog and the report font window through their actions
 * and fields. In the preview tests a ListReport runs to its end, the engine hands its pages to the
 * handler installed by the fixture, and that handler opens the window which the test pages, zooms,
 * prints from or closes. The end of the report comes back through the finished signal. Exporters,
 * printer factory, preview handler and launcher are shared by the whole process, so what one test
 * registers must not reach the next.
 */
#include <QAction>
#include <QApplication>
#include <QPrinterInfo>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../reportfixtures.h"
#include "core/ui/askreport.h"
#include "core/ui/previewpagecache.h"
#include "core/ui/reportpreview.h"
#include "core/ui/reportprinting.h"
#include "core/ui/reportprocedures.h"
#include "core/ui/setupreportfont.h"
#include "core/reportfont.h"
#include "platform/ui/launcher.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop until the condition holds or ms milliseconds have passed. A timeout is not
// reported, so a caller that depends on the outcome checks it again afterwards. A condition that
// is always false turns the call into a plain wait with events running.
void waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Catches the preview window that a report opens and the response the report finishes with, so
// that a test can act on both.
struct PreviewTest : ::testing::Test
{
    void SetUp() override
    {
        // The engine calls this when its pages are ready to be shown. The done callback moves on
        // into the preview, which thereby holds the way to tell the engine how the preview ended.
        ReportEngine::setPreviewHandler([this](ReportEngine &engine, std::function<void(bool)> done) {
            preview = ReportPreview::showPages(engine, std::move(done));
        });
    }
    void TearDown() override
    {
        // The handler captured this fixture, which dies after each test, so it must be gone before
        // another report can call it.
        ReportEngine::setPreviewHandler(nullptr);
        ReportPrinting::setPrinterFactory(nullptr);
    }
    // Runs the report up to its open preview.
    void openPreview(ListReport &report)
    {
        // Connected before start(), so that even a report that ends at once is noticed. With the
        // report as context object the connection ends with it, and the report is a local of the
        // test, so it dies before the fixture.
        QObject::connect(&report, &ReportEngine::finished, &report, [this](int r) {
            finished = true;
            response = r;
        });
        ASSERT_TRUE(report.start());
        report.runToEnd();
        ASSERT_NE(preview, nullptr);
    }
    // Not owned here. The tests use it only up to the action that closes the preview or prints
    // from it.
    ReportPreview *preview = nullptr;
    bool finished = false;
    int response = 0;
    ScriptedMessageBox boxes;
};

TEST_F(PreviewTest, ThousandPagesOpenPageAndZoom)
{
    RecordingExporters exporters;
    // One row to a page, so 1000 rows give 1000 pages.
    ListReport report(numberedRows(1000), 1);
    report.eset().ZOOM = -1;
    report.eset().NAMEREPORT = u"Реестр"_s;
    openPreview(report);
    preview->resize(700, 800);
    preview->show();
    QApplication::processEvents();

    EXPECT_EQ(preview->windowTitle(), u"Предварительный просмотр -> (Реестр)"_s);
    EXPECT_EQ(preview->sheetStatusText(), u"Лист 1 из 1000"_s);
    EXPECT_EQ(preview->zoomStatusText(), u"Масштаб: По ширине"_s);
    EXPECT_EQ(preview->pageField()->toolTip(), u"Укажите номер листа от 1 до 1000"_s);
    // Only what is shown is rendered.
    waitFor([&] { return preview->cache()->rendersStarted() > 0; }, 2000);
    // With 1000 pages ready, two renders at most may have begun: opening must cost what is
    // visible, not the length of the report.
    EXPECT_LE(preview->cache()->rendersStarted(), 2);

    EXPECT_FALSE(preview->action(u"PREVIOUS"_s)->isEnabled());
    preview->action(u"NEXT"_s)->trigger();
    EXPECT_EQ(preview->sheetStatusText(), u"Лист 2 из 1000"_s);
    EXPECT_EQ(preview->pageField()->value(), 2);
    // Typing a number in the page field moves the preview just as the NEXT action does, and on the
    // last page NEXT goes grey.
    preview->pageField()->setValue(1000);
    EXPECT_EQ(preview->sheetStatusText(), u"Лист 1000 из 1000"_s);
    EXPECT_FALSE(preview->action(u"NEXT"_s)->isEnabled());

    preview->action(u"ZOOM1"_s)->trigger();   // whole page
    EXPECT_EQ(preview->zoomStatusText(), u"Масштаб: Весь лист"_s);
    EXPECT_TRUE(preview->action(u"CHANGEDISPLAY"_s)->isEnabled());
    EXPECT_TRUE(preview->action(u"ZOOM1"_s)->isChecked());
    EXPECT_EQ(preview->sheetStatusText(), u"Лист 1000 из 1000"_s);
    // From the last page the grid cannot grow past the end.
    preview->setPagesAcross(2);
    // Page 1000 has no right neighbour, so the request for two across is cut back to one.
    EXPECT_EQ(preview->acrossField()->value(), 1);
    preview->model().changeDisplay(2, 2);
    preview->goToPage(1000);
    // A 2 by 2 grid holds four pages. Page 1000 is placed in the last full block, 1000 - 4 + 1 =
    // 997 to 1000, rather than alone on a sheet of its own.
    EXPECT_EQ(preview->sheetStatusText(), u"Лист 997-1000 из 1000"_s);
    // A click in the grid opens that page by itself and goes back to the page width zoom.
    preview->clickPage(998);
    EXPECT_EQ(preview->zoomStatusText(), u"Масштаб: По ширине"_s);
    EXPECT_EQ(preview->sheetStatusText(), u"Лист 998 из 1000"_s);
    preview->action(u"ZOOM6"_s)->trigger();
    EXPECT_EQ(preview->zoomStatusText(), u"Масштаб: 100%"_s);
    // Gives renders still waiting in the event loop time to start, so that the count below is not
    // taken too early.
    waitFor([] { return false; }, 300);
    EXPECT_LE(preview->cache()->rendersStarted(), 12);

    // Closing without printing outputs nothing and removes the pages.
    preview->action(u"MENUEXIT"_s)->trigger();
    waitFor([&] { return finished; });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(exporters.calls.isEmpty());
    EXPECT_EQ(report.PageCount(), 0);
}

TEST_F(PreviewTest, OnePageAndShowOnly)
{
    RecordingExporters exporters;
    ListReport report(numberedRows(1), 1);
    // Show only: every action that would take the pages out of the window must be grey, while
    // leaving it stays possible.
    report.eset().NOPRINTREPORT = 1;
    openPreview(report);
    EXPECT_EQ(preview->sheetStatusText(), u"Лист 1 из 1"_s);
    EXPECT_FALSE(preview->action(u"JUMP"_s)->isEnabled());
    EXPECT_FALSE(preview->action(u"CHANGEDISPLAY"_s)->isEnabled());
    EXPECT_FALSE(preview->pageField()->isEnabled());
    EXPECT_FALSE(preview->acrossField()->isEnabled());
    for (const QString &name : {u"MENUPRINT"_s, u"MENUPRINTCURRENT"_s, u"MENUPAGES"_s, u"VIEWTXT"_s, u"VIEWI2PDF"_s,
                                u"MENUEMAIL"_s, u"ADDARCH"_s, u"TBARI2PDF"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(preview->action(name)->isEnabled());
    }
    EXPECT_TRUE(preview->action(u"MENUEXIT"_s)->isEnabled());
    preview->action(u"MENUEXIT"_s)->trigger();
    waitFor([&] { return finished; });
}

TEST_F(PreviewTest, UnregisteredExportsAreDisabledAndTxtRuns)
{
    // Starting from an empty registry, only the text export registered below may be enabled.
    ReportExporters::instance().reset();
    QStringList txtPages;
    ReportExporters::instance().registerExporter(u"ExportTXT"_s, [&](const ExportRequest &r, ExportDone done) {
        for (const QString &f : r.pages)
            txtPages.append(pageText(f));
        // Reports success before returning, so the collected pages can be checked straight after
        // the trigger, without waiting.
        done(ExportOutcome{});
    });
    ListReport report(numberedRows(2), 1);
    report.eset().COUNTCOPY = 2;
    openPreview(report);
    EXPECT_TRUE(preview->action(u"VIEWTXT"_s)->isEnabled());
    EXPECT_FALSE(preview->action(u"VIEWI2PDF"_s)->isEnabled());
    EXPECT_FALSE(preview->action(u"MENUWORD"_s)->isEnabled());
    EXPECT_FALSE(preview->action(u"VIEWXPS"_s)->isEnabled());
    preview->action(u"VIEWTXT"_s)->trigger();
    // Two copies reach the exporter as whole sets, 1 2 1 2 and not 1 1 2 2. The exporter needs no
    // knowledge of copies.
    EXPECT_EQ(txtPages, (QStringList{u"Страница 1 Запись 1"_s, u"Страница 2 Запись 2"_s, u"Страница 1 Запись 1"_s,
                                     u"Страница 2 Запись 2"_s}));
    // An export leaves the preview open, so the user can go on to another output.
    EXPECT_TRUE(preview->isVisible() || preview->isOpened());
    preview->action(u"MENUEXIT"_s)->trigger();
    waitFor([&] { return finished; });
    ReportExporters::instance().reset();
}

// Pages chosen among the copies print, though the copies share their files.
TEST_F(PreviewTest, ChosenPagesWithCopiesPrint)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"printed.pdf"_s);
    ReportExporters::instance().reset();
    ReportExporters::instance().registerExporter(u"PrintPages"_s, &ReportPrinting::PrintReportPages);
    // The real printing code runs here, but on a printer that writes a PDF file, which lets the
    // test read back what was printed.
    ReportPrinting::setPrinterFactory([pdf](const ExportRequest &) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    ListReport report(numberedRows(2), 1);
    report.eset().COUNTCOPY = 3;
    openPreview(report);
    // Two pages in three copies are six sheets, numbered on through the copies: 1 2, 1 2, 1 2.
    ASSERT_EQ(preview->model().pageCount(), 6);
    // Sheets 2 and 3 of the six are page 2 of the first copy and page 1 of the second, so record 2
    // must come out before record 1.
    preview->model().setPagesToPrint(u"2,3"_s, true, true);
    preview->action(u"MENUPRINT"_s)->trigger();
    waitFor([&] { return finished; });
    ASSERT_TRUE(finished);
    EXPECT_EQ(response, ReportEngine::Completed);
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    info.waitForFinished();
    // The line end in the pattern keeps a count such as 20 from matching.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+2\\n"_s)));
    QProcess text;
    // The dash makes pdftotext write to standard output instead of a file.
    text.start(u"pdftotext"_s, {pdf, u"-"_s});
    text.waitForFinished();
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    const qsizetype second = words.indexOf(u"Запись 2"_s);
    const qsizetype first = words.indexOf(u"Запись 1"_s);
    EXPECT_GE(second, 0);
    EXPECT_GT(first, second);
    ReportExporters::instance().reset();
}

TEST(AskReportWindow, TabsAndAccept)
{
    ReportExporters::instance().reset();
    ReportExporters::instance().registerExporter(u"ExportViaPrinter"_s, [](const ExportRequest &, ExportDone d) { d({}); },
                                                 {1});
    ReportOutputSettings eset;
    ::SetUp variant;
    variant.TYPECOPY = 1;
    // Starts at -1 so that a callback that never ran differs from the answer 0 expected below.
    int result = -1;
    AskReport *dialog = AskReport::ask(eset, variant, u"Реестр платежек"_s, false, 0, 0, nullptr,
                                       [&](int r, DayNumber, DayNumber) { result = r; });
    EXPECT_EQ(dialog->windowTitle(), u"Создать отчет ?"_s);
    EXPECT_EQ(dialog->tabs()->tabText(4), u" &5. PDF "_s);
    EXPECT_TRUE(dialog->tabs()->isTabEnabled(4));
    // Tabs whose output has no registered exporter are disabled; only the one for PDF was
    // registered above.
    EXPECT_FALSE(dialog->tabs()->isTabEnabled(2));
    EXPECT_FALSE(dialog->tabs()->isTabEnabled(5));
    EXPECT_FALSE(dialog->startField()->isVisible());
    // A system without any printer says so; the file outputs stay usable.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(dialog->statusLabel()->text(), u"Принтер не установлен"_s);
    }
    EXPECT_NE(dialog->statusLabel()->text(), u"???"_s);
    dialog->tabs()->setCurrentIndex(4);
    EXPECT_EQ(dialog->targetLabel()->text(), u"PDF-файл (запись PDF средствами программы)"_s);
    dialog->copiesField()->setValue(3);
    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(result, 0);
    // The dialog writes the choice back into the caller's eset, with the chosen tab stored as the
    // output mode. The settings must therefore outlive the dialog.
    EXPECT_EQ(eset.SKIPPREVIEW, ReportOutputMode::Pdf);
    EXPECT_EQ(eset.COUNTCOPY, 3);
    EXPECT_EQ(eset.NAMEREPORT, u"Реестр платежек"_s);
    ReportExporters::instance().reset();
}

TEST(SetupReportFontWindow, StoresTheDefault)
{
    registerReportProcedures();
    // The launcher finds the window by name, so the registration has to come first. The cast gives
    // null both for a failed start and for a window of another type.
    auto *window = qobject_cast<SetupReportFont *>(Launcher::instance().start(u"SetupReportFont"_s));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fontField()->text(), u"Times New Roman"_s);
    EXPECT_EQ(window->fontColor(), 0);
    window->fontField()->setText(u"Arial"_s);
    window->setFontColor(0x0000ff);
    // The samples follow the fields at once, before anything is saved.
    EXPECT_EQ(window->sample(2)->font().family(), u"Arial"_s);
    EXPECT_TRUE(window->sample(2)->font().bold());
    window->save();
    EXPECT_EQ(ReportFontSettings::fontName(), u"Arial"_s);
    EXPECT_EQ(ReportFontSettings::fontColor(), 0x0000ff);
    window->restoreDefault();
    EXPECT_EQ(window->fontField()->text(), u"Times New Roman"_s);
    window->close();
    // save() wrote to settings that outlive the window, so Arial is overwritten here before
    // another test reads them.
    ReportFontSettings::store(QString(), 0);
    Launcher::instance().reset();
    ReportEngine::setPreviewHandler(nullptr);
    ReportExporters::instance().reset();
}

} // namespace
