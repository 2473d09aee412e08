/*
 * Follows a report procedure window from opening through the output dialog to its own deletion.
 * Opening brings up an AskReport child; accepting it either starts the reading or, after a paused
 * start, waits for the button that creates, pauses and resumes the report. The window deletes
 * itself when it is done, so the tests hold it in a QPointer and take a null pointer as the end of
 * the run. RecordingExporters then shows which output was asked for and with what pages.
 */
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "../reportfixtures.h"
#include "core/askreportmodel.h"
#include "core/ui/askreport.h"
#include "core/ui/reportwindow.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

// A small report over given rows that opens up the protected settings of ReportWindow and records
// when and how its engine was made.
class Report_Test final : public ReportWindow
{
public:
    using ReportWindow::ReportWindow;
    using ReportWindow::setDeferWindow;
    using ReportWindow::setPausedStart;
    // Left empty, this is the report without records.
    QStringList rows;
    // Milliseconds each record takes.
    int recordMs = 0;
    // Tells a window that is still waiting from one that has begun: it stays 0 until the report is
    // really created.
    int enginesMade = 0;
    // The option of the paused start, as it was when the report opened.
    QCheckBox *option = nullptr;
    // Taken inside createEngine(), so it proves that a choice made while the window waited is in
    // effect by the time the report is built.
    bool optionAtOpen = false;

protected:
    QString reportTitle() const override { return u"Проверочный отчет"_s; }
    QString progressText() const override { return u"Проверка"_s; }
    void addOptions(QVBoxLayout *layout) override
    {
        option = new QCheckBox(u"Параметр"_s, this);
        layout->addWidget(option);
    }
    std::unique_ptr<ReportEngine> createEngine() override
    {
        ++enginesMade;
        // The option exists only if addOptions() was called, hence the null check.
        optionAtOpen = option && option->isChecked();
        // Two rows to a page throughout these tests, so 5 rows make 3 pages and 40 rows make 20.
        auto report = std::make_unique<ListReport>(rows, 2);
        // The sleep blocks the calling thread after each record, which stretches a run to a known
        // least length. The value is copied into the lambda, so recordMs has to be set before the
        // engine is made.
        if (recordMs > 0)
            report->afterRecord = [ms = recordMs]() { QThread::msleep(ms); };
        return report;
    }
};

// Makes a window and opens it. The configure step runs after the rows are set and before open(),
// because settings such as the paused start must be in place by then. The returned pointer turns
// null once the window has deleted itself.
QPointer<Report_Test> openReport(QStringList rows, const std::function<void(Report_Test &)> &configure = {})
{
    ProcedureCall call;
    call.name = u"Report_Test"_s;
    QPointer<Report_Test> window = new Report_Test(call);
    window->rows = std::move(rows);
    if (configure)
        configure(*window);
    EXPECT_TRUE(window->open());
    return window;
}

// Processes events until the condition is true or the time is up, without saying which. Tests that
// wait for the window to go therefore check isNull() again, so that a timeout shows as a failure.
void waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The dialog need not exist as soon as open() returns, so this runs the event loop until it turns
// up among the window's children. Null after five seconds means that it never came.
AskReport *waitForDialog(QWidget *window)
{
    AskReport *dialog = nullptr;
    // The assignment inside the condition is intended: it keeps the found dialog for the return
    // below.
    waitFor([&] { return (dialog = window->findChild<AskReport *>()) != nullptr; }, 5000);
    return dialog;
}

// A report procedure asks for the output, reads its records and prints.
TEST(ReportWindow, AsksThenRunsAndPrints)
{
    RecordingExporters exporters;
    ProcedureCall call;
    call.name = u"Report_Test"_s;
    QPointer<Report_Test> window = new Report_Test(call);
    window->rows = numberedRows(5);
    ASSERT_TRUE(window->open());
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Создание отчета ..."_s);
    EXPECT_EQ(window->textLabel()->text(), u"Проверка"_s);
    // Without a paused start there is no button at all, not just a disabled one.
    EXPECT_EQ(window->pauseButton(), nullptr);
    // Choosing the tab decides the exporter: the print tab leads to the PrintPages call checked
    // below.
    dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
    dialog->accept();
    // A report without a pause button keeps its caption and runs at once.
    EXPECT_EQ(window->windowTitle(), u"Создание отчета ..."_s);
    EXPECT_EQ(window->runState(), ReportWindow::RunState::Running);
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(exporters.calls.size(), 1);
    EXPECT_EQ(exporters.calls[0].name, u"PrintPages"_s);
    // Five rows at two to a page leave a single record on the third page, which must still be
    // output.
    EXPECT_EQ(exporters.calls[0].pageTexts,
              (QStringList{u"Страница 1 Запись 1 Запись 2"_s, u"Страница 2 Запись 3 Запись 4"_s, u"Страница 3 Запись 5"_s}));
    EXPECT_EQ(exporters.calls[0].request.title, u"Проверочный отчет"_s);
}

TEST(ReportWindow, CancelledDialogEndsWithoutOutput)
{
    RecordingExporters exporters;
    ProcedureCall call;
    call.name = u"Report_Test"_s;
    QPointer<Report_Test> window = new Report_Test(call);
    window->rows = numberedRows(5);
    ASSERT_TRUE(window->open());
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    // Rejecting the dialog ends the whole procedure: the window goes away by itself and no
    // exporter is called.
    dialog->reject();
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(exporters.calls.isEmpty());
}

TEST(ReportWindow, NoRecordSaysSo)
{
    RecordingExporters exporters;
    ScriptedMessageBox boxes;
    // The answer is queued before the run, because the message comes up while the event loop is
    // being run below.
    boxes.answer(MessageAnswer::Ok);
    ProcedureCall call;
    call.name = u"Report_Test"_s;
    QPointer<Report_Test> window = new Report_Test(call);
    // No rows are set, so the report finds nothing to read.
    ASSERT_TRUE(window->open());
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(boxes.last().text, u"Нет записей доступных процессу."_s);
    EXPECT_TRUE(exporters.calls.isEmpty());
}

// A paused start shows its options and reads nothing until "Создать";
// then the button pauses and resumes the reading.
TEST(ReportWindow, PausedStartWaitsForCreateAndPauses)
{
    RecordingExporters exporters;
    QPointer<Report_Test> window = openReport(numberedRows(40), [](Report_Test &w) { w.setPausedStart(true); });
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->pauseButton()->text(), u"Создать"_s);
    // While the dialog is still open the button is visible but cannot start anything.
    EXPECT_FALSE(window->pauseButton()->isEnabled());
    dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
    dialog->accept();
    QApplication::processEvents();

    // The window names its output and waits with its options.
    EXPECT_EQ(window->runState(), ReportWindow::RunState::Ready);
    // The caption now names the output picked in the dialog, so the user sees where the report
    // will go before creating it.
    EXPECT_EQ(window->windowTitle(), u"Печать на принтер"_s);
    EXPECT_EQ(window->progressLabel()->text(), u"Укажите параметры отчета"_s);
    EXPECT_TRUE(window->pauseButton()->isEnabled());
    EXPECT_EQ(window->enginesMade, 0);
    // A fixed wait with events running: an engine started by a timer or a queued call would show
    // in the second check.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(window->enginesMade, 0);
    ASSERT_NE(window->option, nullptr);
    window->option->setChecked(true);

    window->pauseButton()->click();
    EXPECT_EQ(window->pauseButton()->text(), u"Пауза"_s);
    // The click makes the engine before it returns, so no wait is needed here.
    EXPECT_EQ(window->enginesMade, 1);
    EXPECT_TRUE(window->optionAtOpen);
    // Once the report has read its options they are locked, as a later change could no longer
    // affect it.
    EXPECT_FALSE(window->option->isEnabled());
    // Paused before the first batch: only the record the report opened on
    // is read, however long the window waits.
    window->pauseButton()->click();
    EXPECT_EQ(window->pauseButton()->text(), u"Продолжить"_s);
    EXPECT_EQ(window->runState(), ReportWindow::RunState::Paused);
    ASSERT_NE(window->engine(), nullptr);
    EXPECT_TRUE(window->engine()->isPaused());
    waitFor([] { return false; }, 100);
    ASSERT_FALSE(window.isNull());
    // A waiting report must not read on in the background: after 100 ms the count still stands at
    // the one record read at opening.
    EXPECT_EQ(window->engine()->recordsRead(), 1);
    EXPECT_TRUE(exporters.calls.isEmpty());

    window->pauseButton()->click();
    EXPECT_EQ(window->pauseButton()->text(), u"Пауза"_s);
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    ASSERT_EQ(exporters.calls.size(), 1);
    // All 40 rows arrive at two to a page, so the pause neither lost nor repeated a page.
    EXPECT_EQ(exporters.calls[0].pageTexts.size(), 20);
}

// A paused report with no record keeps its window after message 28 until
// it is closed; one without a pause button closes at once.
TEST(ReportWindow, NoRecordKeepsAPausedWindowOpen)
{
    RecordingExporters exporters;
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    QPointer<Report_Test> window = openReport({}, [](Report_Test &w) { w.setPausedStart(true); });
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    QApplication::processEvents();
    // The first click creates the report, and only then is the lack of records found out.
    window->pauseButton()->click();
    waitFor([&] { return boxes.count() == 1; }, 5000);
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(boxes.last().text, u"Нет записей доступных процессу."_s);
    // The window outlives the message in a state of its own, in which the run cannot be started
    // again and only Cancel is left.
    EXPECT_EQ(window->runState(), ReportWindow::RunState::OpenFailed);
    EXPECT_FALSE(window->pauseButton()->isEnabled());
    EXPECT_TRUE(window->cancelButton()->isEnabled());
    window->cancelButton()->click();
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(exporters.calls.isEmpty());
}

// Cancel while paused ends the run: no output.
TEST(ReportWindow, CancelWhilePausedOutputsNothing)
{
    RecordingExporters exporters;
    QPointer<Report_Test> window = openReport(numberedRows(10), [](Report_Test &w) { w.setPausedStart(true); });
    AskReport *dialog = waitForDialog(window);
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    QApplication::processEvents();
    // The first click creates the report and the second pauses it, with no events processed in
    // between.
    window->pauseButton()->click();
    window->pauseButton()->click();
    window->cancelButton()->click();
    waitFor([&] { return window.isNull(); });
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(exporters.calls.isEmpty());
}

// A deferred window stays hidden for the delay and shows only when the run
// lasts longer; a short run never shows it.
TEST(ReportWindow, DeferredWindowShowsOnlyForALongRun)
{
    struct Case
    {
        const char *name;
        int rows;
        int recordMs;
        bool shows;
    };
    // The long case sleeps at least 200 * 5 = 1000 ms, well past the 300 ms delay. The short one
    // has two rows and no sleep, so it should end before the delay does.
    for (const Case &c : {Case{"long", 200, 5, true}, Case{"short", 2, 0, false}}) {
        SCOPED_TRACE(c.name);
        RecordingExporters exporters;
        QPointer<Report_Test> window = openReport(numberedRows(c.rows), [&](Report_Test &w) {
            w.setDeferWindow(std::chrono::milliseconds(300));
            w.recordMs = c.recordMs;
        });
        AskReport *dialog = waitForDialog(window);
        ASSERT_NE(dialog, nullptr);
        dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
        dialog->accept();
        // Accepting the dialog has started the delay, and the window must still be hidden at this
        // point.
        EXPECT_TRUE(window->isDeferred());
        EXPECT_FALSE(window->isVisible());
        QElapsedTimer run;
        run.start();
        bool shown = false;
        qint64 shownAt = -1;
        waitFor([&] {
            // Runs on every pass of the wait. The null check comes first because the window may
            // already be deleted, and shown keeps the time of the first appearance only.
            if (window && window->isVisible() && !shown) {
                shown = true;
                shownAt = run.elapsed();
            }
            return window.isNull();
        });
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(shown, c.shows);
        if (c.shows) {
            // The timer here starts only after accept(), a little later than the delay itself, so
            // slightly less than 300 ms may be measured.
            EXPECT_GE(shownAt, 250);
        }
        // Shown or not, the report is output exactly once.
        EXPECT_EQ(exporters.calls.size(), 1);
    }
}

} // namespace
