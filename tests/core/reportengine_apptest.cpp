#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/askreportmodel.h"
#include "core/reportengine.h"
#include "reportfixtures.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

struct EngineTest : ::testing::Test
{
    void SetUp() override { ReportEngine::setPreviewHandler(nullptr); }
    void TearDown() override { ReportEngine::setPreviewHandler(nullptr); }
    ScriptedMessageBox boxes;
    RecordingExporters exporters;
};

// Counts the finished signals of an engine.
struct FinishedCount
{
    explicit FinishedCount(ReportEngine *engine)
    {
        QObject::connect(engine, &ReportEngine::finished, engine, [this](int) { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

bool folderHasFiles(const QString &path)
{
    return !path.isEmpty() && QDir(path).exists() && !QDir(path).entryList(QDir::Files).isEmpty();
}

TEST_F(EngineTest, NoRecordShowsMessage28AndLeavesNothing)
{
    boxes.answer(MessageAnswer::Ok);
    ListReport report(QStringList{});
    FinishedCount finished(&report);
    EXPECT_FALSE(report.start());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, u"Нет записей"_s);
    EXPECT_EQ(boxes.last().text, u"Нет записей доступных процессу."_s);
    EXPECT_TRUE(report.openFailed());
    EXPECT_EQ(report.response(), ReportEngine::Cancelled);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(exporters.calls.isEmpty());
    EXPECT_TRUE(report.pageFolderPath().isEmpty());
}

TEST_F(EngineTest, OneRecordCompletesAndPrints)
{
    ListReport report({u"Единственная"_s});
    report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
    FinishedCount finished(&report);
    ASSERT_TRUE(report.start());
    const QString folder = report.pageFolderPath();
    report.runToEnd();
    EXPECT_EQ(report.response(), ReportEngine::Completed);
    ASSERT_EQ(exporters.calls.size(), 1);
    EXPECT_EQ(exporters.calls[0].name, u"PrintPages"_s);
    EXPECT_EQ(exporters.calls[0].pageTexts, QStringList{u"Страница 1 Единственная"_s});
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(report.PageCount(), 0);
    EXPECT_FALSE(folderHasFiles(folder));
}

// Three copies of a two-page report made by the engine (the copies setting
// of the variant says so) reach the preview, the printer and the exports as
// pages 1, 2, 1, 2, 1, 2.
TEST_F(EngineTest, CopiesRepeatThePageListInOrder)
{
    const QStringList expected = {u"Страница 1 Запись 1"_s, u"Страница 2 Запись 2"_s, u"Страница 1 Запись 1"_s,
                                  u"Страница 2 Запись 2"_s, u"Страница 1 Запись 1"_s, u"Страница 2 Запись 2"_s};
    struct Case
    {
        int tab;
        QString exporter;
    };
    for (const Case &c : {Case{AskReportModel::TabPreview, u"PrintPages"_s}, Case{AskReportModel::TabPrint, u"PrintPages"_s},
                          Case{AskReportModel::TabPdf, u"ExportViaPrinter"_s}}) {
        SCOPED_TRACE(c.tab);
        exporters.calls.clear();
        ListReport report(numberedRows(2), 1);
        ::SetUp variant;
        variant.TYPECOPY = 1;
        AskReportModel dialog(report.eset(), variant, u"Копии"_s, false, 0, 0);
        dialog.setCopies(3);
        dialog.setTab(c.tab);
        dialog.accept();
        EXPECT_EQ(report.eset().COUNTCOPY, 3);
        EXPECT_EQ(report.eset().printer.copies, 1);

        QStringList previewed;
        ReportEngine::setPreviewHandler([&](ReportEngine &engine, std::function<void(bool)> done) {
            for (const QString &f : engine.pages().entries())
                previewed.append(pageText(f));
            done(true);
        });
        ASSERT_TRUE(report.start());
        report.runToEnd();
        if (c.tab == AskReportModel::TabPreview) {
            EXPECT_EQ(previewed, expected);
        }
        ASSERT_EQ(exporters.calls.size(), 1);
        EXPECT_EQ(exporters.calls[0].name, c.exporter);
        EXPECT_EQ(exporters.calls[0].pageTexts, expected);
        // Six entries over two files.
        EXPECT_EQ(QSet<QString>(exporters.calls[0].request.pages.begin(), exporters.calls[0].request.pages.end()).size(), 2);
    }
}

TEST_F(EngineTest, OutputModesGoToTheirExporters)
{
    struct Row
    {
        quint8 mode, foo, win10;
        const char *exporter;
        int kind;
    };
    const Row rows[] = {
        {7, 0, 1, "ExportPDFOpen", 0},   {2, 0, 1, "ExportViaWord", 1},     {2, 1, 1, "ExportViaWriter", 3},
        {3, 0, 1, "ExportViaPrinter", 1}, {4, 0, 1, "ExportViaPrinter", 2}, {4, 1, 0, "ExportViaPrinter", 2},
        {3, 0, 0, "ExportViaWord", 2},   {4, 0, 0, "ExportViaWord", 3},     {3, 1, 0, "ExportViaWriter", 2},
        {3, 2, 0, "ExportViaWriter", 2}, {1, 0, 1, "PrintPages", 0},        {5, 0, 1, "PrintPages", 0},
        {6, 1, 0, "PrintPages", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << int(row.mode) << " foo " << int(row.foo) << " win10 " << int(row.win10));
        exporters.calls.clear();
        ListReport report({u"a"_s});
        report.eset().SKIPPREVIEW = row.mode;
        report.eset().FOO = row.foo;
        report.eset().WIN10 = row.win10;
        report.eset().NAMEREPORT = u"Отчет"_s;
        ASSERT_TRUE(report.start());
        report.runToEnd();
        ASSERT_EQ(exporters.calls.size(), 1);
        const ExportCall &call = exporters.calls[0];
        EXPECT_EQ(call.name, QString::fromLatin1(row.exporter));
        EXPECT_EQ(call.request.kind, row.kind);
        EXPECT_TRUE(call.request.target.isEmpty());
        EXPECT_EQ(call.request.pageChoice, PageChoice::All);
        EXPECT_EQ(call.request.openMode, OpenMode::Open);
        EXPECT_EQ(call.request.title, u"Отчет"_s);
        EXPECT_EQ(call.request.pages.size(), 1);
    }
}

TEST_F(EngineTest, BatchDoublesWhileFastAndHalvesWhenSlow)
{
    ListReport report(numberedRows(100000), 1000000);
    qint64 fakeNow = 0;
    qint64 cost = 1;
    report.setClock([&fakeNow]() { return fakeNow; });
    report.afterRecord = [&]() { fakeNow += cost; };
    report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
    ASSERT_TRUE(report.start());
    EXPECT_EQ(report.recordsPerCycle(), 1);

    // 1 ms a record against 50 ms: the event works at least half a slice,
    // and the batch doubled each round while a round took under 40 ms.
    const qint64 before = fakeNow;
    const qint64 readBefore = report.recordsRead();
    ASSERT_TRUE(report.runBatch());
    EXPECT_GE(fakeNow - before, 25);
    EXPECT_LT(fakeNow - before, 75);
    EXPECT_EQ(report.recordsPerCycle(), 64);
    EXPECT_EQ(report.recordsRead() - readBefore, fakeNow - before);

    // 200 ms a record: every event is over 1.5 slices and halves the batch,
    // down to 1 and no further.
    cost = 200;
    QList<int> batches;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(report.runBatch());
        batches.append(report.recordsPerCycle());
    }
    EXPECT_EQ(batches, (QList<int>{32, 16, 8, 4, 2, 1, 1, 1}));
    report.cancel();
}

// With the real clock and records that really take time, the reading runs
// on the event loop in short batches: a timer of the window keeps ticking
// and no batch holds the loop for long. The bound is generous (the batch
// aims at 50 ms and may reach about 1.5 of it); a reading that ran in one
// go would hold the loop for the whole run.
TEST_F(EngineTest, SlowRecordsLeaveTheEventLoopResponsive)
{
    ListReport report(numberedRows(400), 1000);
    report.afterRecord = []() { QThread::usleep(2000); };
    report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
    FinishedCount finished(&report);

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        if (ticks > 0)
            longestGap = std::max(longestGap, sinceTick.elapsed());
        ++ticks;
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    ASSERT_TRUE(report.start());
    QElapsedTimer run;
    run.start();
    while (finished.count() == 0 && run.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();

    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(report.response(), ReportEngine::Completed);
    EXPECT_EQ(report.recordsRead(), 400);
    // 400 records of 2 ms: at least 0.8 s, with the ticker served between
    // the batches throughout.
    EXPECT_GE(ticks, 5);
    EXPECT_LT(longestGap, 300) << ticks << " ticks";
    EXPECT_GT(report.recordsPerCycle(), 1);
}

bool waitUntil(const std::function<bool()> &condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A record step that holds: the work of the hold runs from the event loop
// after the batch, the record stays current, nothing more is read until the
// release (not even the end of the records), and pages printed during the
// hold are the report's like any other.
TEST_F(EngineTest, HeldRecordWaitsOutsideTheBatchUntilReleased)
{
    ListReport report(numberedRows(5), 1);
    report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
    FinishedCount finished(&report);
    QStringList events;
    report.afterRecord = [&]() {
        const QString row = report.source().current();
        events.append(row);
        if (row != u"Запись 2"_s && row != u"Запись 5"_s)
            return;
        report.holdAfterThisRecord([&report, &events, row, this]() {
            events.append(u"после "_s + report.source().current() + (report.isInBatch() ? u" в пакете"_s : QString()));
            EXPECT_TRUE(exporters.calls.isEmpty());
            report.page().addText(u"Дополнение"_s, ReportFont{}, QRectF(10, 20, 60, 5));
            report.releaseHold();
        });
    };
    ASSERT_TRUE(report.start());
    report.runToEnd();
    EXPECT_TRUE(report.isHeld());
    EXPECT_TRUE(report.isReading());
    EXPECT_EQ(report.recordsRead(), 2);
    EXPECT_EQ(events, (QStringList{u"Запись 1"_s, u"Запись 2"_s}));
    // A batch asked for while held reads nothing.
    EXPECT_TRUE(report.runBatch());
    EXPECT_EQ(report.recordsRead(), 2);

    ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));
    EXPECT_EQ(events, (QStringList{u"Запись 1"_s, u"Запись 2"_s, u"после Запись 2"_s, u"Запись 3"_s, u"Запись 4"_s,
                                   u"Запись 5"_s, u"после Запись 5"_s}));
    EXPECT_EQ(report.response(), ReportEngine::Completed);
    ASSERT_EQ(exporters.calls.size(), 1);
    EXPECT_EQ(exporters.calls[0].pageTexts,
              (QStringList{u"Страница 1 Запись 1"_s, u"Страница 2 Запись 2 Дополнение"_s, u"Страница 3 Запись 3"_s,
                           u"Страница 4 Запись 4"_s, u"Страница 5 Запись 5 Дополнение"_s}));
}

// The hold and the pause button are apart; a run that ends during a hold
// never calls the work of the hold.
TEST_F(EngineTest, HoldKeepsThePauseAndEndsWithACancel)
{
    {
        ListReport report(numberedRows(3), 1);
        report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
        FinishedCount finished(&report);
        report.afterRecord = [&]() {
            if (report.printed == 1)
                report.holdAfterThisRecord([&report]() {
                    report.setPaused(true);   // the user pauses while asked
                    report.releaseHold();
                });
        };
        ASSERT_TRUE(report.start());
        ASSERT_TRUE(waitUntil([&] { return report.isPaused(); }));
        EXPECT_FALSE(report.isHeld());
        QCoreApplication::processEvents();
        EXPECT_EQ(report.recordsRead(), 1);
        report.setPaused(false);
        ASSERT_TRUE(waitUntil([&] { return finished.count() > 0; }));
        EXPECT_EQ(report.printed, 3);
        EXPECT_EQ(report.response(), ReportEngine::Completed);
    }
    {
        exporters.calls.clear();
        ListReport report(numberedRows(3), 1);
        FinishedCount finished(&report);
        int calls = 0;
        report.afterRecord = [&]() { report.holdAfterThisRecord([&calls]() { ++calls; }); };
        ASSERT_TRUE(report.start());
        report.runToEnd();
        const QString folder = report.pageFolderPath();
        report.cancel();
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(report.response(), ReportEngine::Cancelled);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(exporters.calls.isEmpty());
    }
}

TEST_F(EngineTest, CancelAndFatalStepLeaveNoPageFiles)
{
    {
        ListReport report(numberedRows(5000), 1);
        ASSERT_TRUE(report.start());
        report.runBatch();
        const QString folder = report.pageFolderPath();
        ASSERT_TRUE(folderHasFiles(folder));
        FinishedCount finished(&report);
        report.cancel();
        EXPECT_EQ(report.response(), ReportEngine::Cancelled);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(report.PageCount(), 0);
        report.cancel();   // twice is harmless
    }
    {
        ListReport report(numberedRows(10), 1);
        report.failAt = true;
        report.failRecord = 4;
        ASSERT_TRUE(report.start());
        const QString folder = report.pageFolderPath();
        report.runToEnd();
        EXPECT_EQ(report.response(), ReportEngine::Cancelled);
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
    EXPECT_TRUE(exporters.calls.isEmpty());
}

TEST_F(EngineTest, PreviewClosedWithoutPrintOutputsNothing)
{
    ListReport report(numberedRows(3), 1);
    ReportEngine::setPreviewHandler([](ReportEngine &, std::function<void(bool)> done) { done(false); });
    ASSERT_TRUE(report.start());
    const QString folder = report.pageFolderPath();
    report.runToEnd();
    EXPECT_TRUE(exporters.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(EngineTest, BandsBreakPagesAndApplyTheReportFont)
{
    ListReport report(numberedRows(1), 1);
    report.eset().SKIPPREVIEW = ReportOutputMode::Printer;
    report.eset().FONTNAME = u"Arial"_s;
    report.eset().FONTCOLOR = 0x0000ff;   // red in a Windows colour value
    QList<ReportPage> printed;
    ReportExporters::instance().registerExporter(u"PrintPages"_s, [&](const ExportRequest &r, ExportDone done) {
        for (const QString &f : r.pages)
            printed.append(PageFile::load(f).value());
        done(ExportOutcome{});
    });
    ASSERT_TRUE(report.start());
    report.runToEnd();
    ASSERT_EQ(printed.size(), 1);
    ASSERT_EQ(printed[0].itemCount(), 2);
    for (const PageItem &item : printed[0].items()) {
        const auto *run = std::get_if<TextRun>(&item);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->font.family, u"Arial"_s);
        EXPECT_EQ(run->color, qRgb(255, 0, 0));
    }

    // needSpace moves a band that does not fit onto a new page.
    ListReport bands(QStringList{});
    bands.setPageLayout(QSizeF(210, 297), PageOrientation::Portrait, QMarginsF(10, 10, 10, 10));
    bands.page();
    bands.setY(280);
    bands.needSpace(10);
    EXPECT_EQ(bands.pageNumber(), 2);
    EXPECT_DOUBLE_EQ(bands.y(), 10);
    // A band taller than a page stays on the page it starts.
    bands.needSpace(400);
    EXPECT_EQ(bands.pageNumber(), 2);
}

} // namespace
