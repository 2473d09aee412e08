/*
 * Runs the payment order report from its call parameters to the pages it exports, with recorded
 * exporters and scripted message boxes. A first test covers the parameter and printer helpers
 * without a window. The others open the report, wait for its output dialog, accept or reject it
 * and wait until the window has deleted itself; what was printed or saved is checked after that.
 * The period test puts a probe between the report and the scripted boxes to catch the engine's
 * state while a question is open.
 */
#include "payments/ui/report_vesk.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrinter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "support/waitfor.h"

#include "../../core/reportfixtures.h"
#include "core/askreportmodel.h"
#include "core/brwmem.h"
#include "core/corewindowresources.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/ui/askreport.h"
#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/ui/defaultprinter.h"
#include "support/scriptedmessagebox.h"
#include "support/windowdatatest.h"

using namespace Qt::StringLiterals;

namespace {

TEST(Report_VeskParameters, RangeTextAndPrinterChoice)
{
    const QString range = Report_Vesk::rangeParameter(80000, 80031);
    // Each day number is padded with blanks to ten characters, so the text is 20 long and is read
    // back by position.
    EXPECT_EQ(range, u"80000     80031     "_s);
    DayNumber first = 0, last = 0;
    ASSERT_TRUE(Report_Vesk::parseRange(range, first, last));
    EXPECT_EQ(first, 80000);
    EXPECT_EQ(last, 80031);
    // Both halves are needed: an empty text, a blank one and one with a first day only are all
    // refused.
    EXPECT_FALSE(Report_Vesk::parseRange(QString(), first, last));
    EXPECT_FALSE(Report_Vesk::parseRange(u"          "_s, first, last));
    EXPECT_FALSE(Report_Vesk::parseRange(u"80000"_s, first, last));

    // Starts as true so that the next call has to clear it. An empty result alone is ambiguous:
    // with no saved printer the flag stays false, with a saved one that is gone it becomes true.
    bool missing = true;
    EXPECT_EQ(Report_Vesk::proposedPrinter(QString(), {u"Lenta"_s}, &missing), QString());
    EXPECT_FALSE(missing);
    EXPECT_EQ(Report_Vesk::proposedPrinter(u"Lenta"_s, {u"Office"_s, u"Lenta"_s}, &missing), u"Lenta"_s);
    EXPECT_FALSE(missing);
    EXPECT_EQ(Report_Vesk::proposedPrinter(u"Gone"_s, {u"Office"_s}, &missing), QString());
    EXPECT_TRUE(missing);
}

class Report_VeskWindow : public WindowDataTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base method only returns from that method. The wrapper stops this
        // one too, before it uses the tables.
        ASSERT_NO_FATAL_FAILURE(WindowDataTest::SetUp());
        Vesk v;
        v.NOMER = 7;
        v.DATEX = DayNumbers::fromDate(QDate(2026, 3, 5));
        v.YEAR = 2026;
        v.S1 = 150000;
        // Decides the number of copies: the tests expect three pages from this one document.
        v.KE = 3;
        ASSERT_TRUE(m_tables->table<Vesk>().value()->insert(v).ok());
        m_number = v.NUMBER;
    }
    void TearDown() override
    {
        WindowDataTest::TearDown();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        // The saved printer outlives the window, so a name stored by one test would otherwise be
        // proposed in the next.
        Setting<QString>(u"LentaPrinter2"_s, QString()).remove();
    }
    // Opens the report of the one document and waits for its output dialog.
    AskReport *open(QPointer<Report_Vesk> &window)
    {
        ProcedureCall call;
        call.name = u"Report_Vesk"_s;
        // An empty range with a document number selects the single document; the period test
        // passes a range and no number.
        call.params = {QString(), QString::number(m_number)};
        window = new Report_Vesk(call);
        EXPECT_TRUE(window->open());
        AskReport *dialog = nullptr;
        // The dialog appears only once the event loop has run, so it is looked for repeatedly. On
        // a timeout null is returned, and the callers must check for it.
        EXPECT_TRUE(waitFor([&] { return (dialog = window->findChild<AskReport *>()) != nullptr; }));
        return dialog;
    }

    qint32 m_number = 0;
};

TEST_F(Report_VeskWindow, OkKeepsThePrinterOfThePaymentOrdersOnly)
{
    // Taken before the report runs, to compare with afterwards.
    const QString defaultName = DefaultPrinter::printer().printerName();
    RecordingExporters exporters;
    QPointer<Report_Vesk> window;
    AskReport *dialog = open(window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"Создать отчет ?"_s);
    EXPECT_EQ(dialog->model().title(), u"Платежное поручение в банк"_s);
    EXPECT_FALSE(dialog->model().withPeriod());
    dialog->model().setPrinterName(u"Lenta"_s);
    dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
    dialog->accept();
    // One document does not flash the progress window.
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isDeferred());
    // The QPointer turns null when the window is deleted, which marks the end of the run.
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));

    EXPECT_EQ(Report_Vesk::savedPrinter(), u"Lenta"_s);
    // The program's default printer is not touched.
    EXPECT_EQ(DefaultPrinter::printer().printerName(), defaultName);
    ASSERT_EQ(exporters.calls.size(), 1);
    EXPECT_EQ(exporters.calls[0].request.eset.printer.printerName, u"Lenta"_s);
    EXPECT_GE(exporters.calls[0].request.eset.LINEW, 3);
    // VES:KE 3: three pages of the one document.
    ASSERT_EQ(exporters.calls[0].pageTexts.size(), 3);
    // Number 7 is padded to 0007 here. The period test, which stores a settings row with
    // FORMATNOMERPP 1, expects a plain 7.
    EXPECT_TRUE(exporters.calls[0].pageTexts[2].contains(u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  0007"_s));
}

TEST_F(Report_VeskWindow, CancelLeavesTheRememberedPrinter)
{
    Report_Vesk::savePrinter(u"Gone"_s);
    ScriptedMessageBox boxes;
    // Queued before the report is opened, since the missing printer is reported before the dialog
    // is handed to the test.
    boxes.answer(MessageAnswer::Ok);
    RecordingExporters exporters;
    QPointer<Report_Vesk> window;
    AskReport *dialog = open(window);
    ASSERT_TRUE(dialog);
    // No queue of that name: the default printer is proposed, and said so.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Принтер для платежных поручений \"Gone\" не найден в системе.|"
                                 u"Будет использован принтер по умолчанию."_s);
    EXPECT_EQ(dialog->model().printerName(), DefaultPrinter::printer().printerName());
    // A changed choice followed by a reject shows that the printer is saved on acceptance and not
    // on selection.
    dialog->model().setPrinterName(u"Other"_s);
    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    EXPECT_EQ(Report_Vesk::savedPrinter(), u"Gone"_s);
    EXPECT_TRUE(exporters.calls.isEmpty());
}

// Answers through the scripted boxes; at each box it first lets the event
// loop run a while, as a modal box does, then notes how the report stood.
class QuestionProbe final : public MessageBoxHandler
{
public:
    // Each default is the opposite of what the test expects, so a question asked without a window
    // or an engine leaves a state that fails.
    struct State
    {
        bool inBatch = true;
        bool held = false;
        bool deferred = false;
        bool visible = true;
    };

    // Installs itself and keeps the handler it replaced, which the destructor puts back. It has to
    // be created after the scripted boxes, so that it is the one called and is removed first.
    QuestionProbe(ScriptedMessageBox &answers, QPointer<Report_Vesk> &window)
        : m_answers(answers), m_window(window), m_previous(setMessageBoxHandler(this))
    {
    }
    ~QuestionProbe() override { setMessageBoxHandler(m_previous); }
    int show(const MessageRequest &request) override
    {
        QElapsedTimer open;
        open.start();
        // Gives the engine 150 ms in which it could read on. If it were not held, the state noted
        // below would show it.
        while (open.elapsed() < 150)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        State state;
        if (m_window && m_window->engine()) {
            state.inBatch = m_window->engine()->isInBatch();
            state.held = m_window->engine()->isHeld();
            state.deferred = m_window->isDeferred();
            state.visible = m_window->isVisible();
        }
        states.append(state);
        // The scripted boxes still give the answer, so their count and last text stay valid for
        // the test.
        return m_answers.show(request);
    }
    QList<State> states;

private:
    ScriptedMessageBox &m_answers;
    // A reference to the test's pointer, because the probe is built before the window exists and
    // must see it once it is assigned.
    QPointer<Report_Vesk> &m_window;
    MessageBoxHandler *m_previous;
};

// With the checks on, a period print asks about the faulty document between
// the engine's batches, with the reading held and the progress window still
// waiting for its ten seconds; a No leaves out that document only.
TEST_F(Report_VeskWindow, PeriodPrintAsksBetweenBatchesAndSkipsTheRefused)
{
    ::SetUp variant;
    variant.AUTOX = 1;
    variant.CURRENTX = 1;
    // Turns on the checks before printing; without them the faulty document would raise no
    // question.
    variant.CHECKBANK = 1;
    variant.FORMATNOMERPP = 1;
    ASSERT_TRUE(m_tables->table<::SetUp>().value()->insert(variant).ok());
    Vesk faulty;
    faulty.NOMER = 8;
    faulty.DATEX = DayNumbers::fromDate(QDate(2026, 3, 6));
    faulty.YEAR = 2026;
    faulty.S1 = 100;
    faulty.REMARK_1 = QString(800, u' ') + u"1821010201001100011"_s; // a KBK of 19 digits
    ASSERT_TRUE(m_tables->table<Vesk>().value()->insert(faulty).ok());

    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::No);
    RecordingExporters exporters;
    QPointer<Report_Vesk> window;
    QuestionProbe probe(boxes, window);
    ProcedureCall call;
    call.name = u"Report_Vesk"_s;
    // The first and last day of March take in both documents, dated the 5th and the 6th.
    call.params = {Report_Vesk::rangeParameter(DayNumbers::fromDate(QDate(2026, 3, 1)),
                                               DayNumbers::fromDate(QDate(2026, 3, 31))),
                   QString()};
    window = new Report_Vesk(call);
    ASSERT_TRUE(window->open());
    AskReport *dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = window->findChild<AskReport *>()) != nullptr; }));
    EXPECT_EQ(dialog->model().title(), u"Группа платежных поручений"_s);
    EXPECT_TRUE(dialog->model().withPeriod());
    dialog->tabs()->setCurrentIndex(AskReportModel::TabPrint);
    dialog->accept();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(u"Указанный в документе код КБК: 1821010201001100011|"_s));
    // One question for two documents: number 7 passes the checks without a word.
    ASSERT_EQ(probe.states.size(), 1);
    EXPECT_FALSE(probe.states[0].inBatch);
    EXPECT_TRUE(probe.states[0].held);
    EXPECT_TRUE(probe.states[0].deferred);
    EXPECT_FALSE(probe.states[0].visible);
    // Document 7 with its three copies; document 8 left out.
    ASSERT_EQ(exporters.calls.size(), 1);
    ASSERT_EQ(exporters.calls[0].pageTexts.size(), 3);
    for (const QString &page : exporters.calls[0].pageTexts)
        EXPECT_TRUE(page.contains(u"ПЛАТЕЖНОЕ  ПОРУЧЕНИЕ  №  7 "_s)) << page.toStdString();
}

} // namespace
