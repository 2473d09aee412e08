/*
 * Runs a check of counterparty records on a worker thread and then prints what it found through
 * the base window's report run. beginReport freezes the options and starts the worker, whose
 * progress and result come back as calls queued to the GUI thread. checkDone then closes the
 * window, leaves it open with a message, or stores the findings and hands over to
 * ReportWindow::beginReport. The pause and cancel flags in m_shared are how the window steers the
 * worker. The widgets made in addOptions must exist before beginReport reads them.
 */
#include "counterparties/ui/report_clienttest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "core/tablemanagers.h"
#include "core/ui/datespinbox.h"
#include "core/ui/selectdate.h"
#include "counterparties/clienttestreport.h"
#include "platform/errormanager.h"
#include "platform/messagebox.h"
#include "platform/workdate.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int ProgressIntervalMs = 100;
} // namespace

Report_ClientTest::Report_ClientTest(const ProcedureCall &call, QWidget *parent) : ReportWindow(call, parent)
{
    setPausedStart(true);
    m_par1 = param(0);
    m_par2 = param(1);
}

Report_ClientTest::~Report_ClientTest()
{
    // Repeats what tearDown does, for a window destroyed without it; setting the flag twice
    // changes nothing.
    stopWorker();
}

WindowProcedure *Report_ClientTest::create(const ProcedureCall &call)
{
    return new Report_ClientTest(call);
}

QString Report_ClientTest::reportTitle() const
{
    return ClientTestReport::dialogTitle();
}

QString Report_ClientTest::progressCaption() const
{
    return u"Просмотр отчёта"_s;
}

QString Report_ClientTest::progressText() const
{
    return u"Ошибки в реквизитах"_s;
}

Report_ClientTest::Stage Report_ClientTest::stage() const
{
    switch (runState()) {
    case RunState::AskingOutput:
        return Stage::AskingOutput;
    case RunState::Ready:
        return Stage::Ready;
    case RunState::OpenFailed:
        return Stage::NoRecords;
    default:
        // Every other run state falls here, so m_printing alone tells the two phases apart.
        return m_printing ? Stage::Printing : Stage::Checking;
    }
}

void Report_ClientTest::addOptions(QVBoxLayout *layout)
{
    m_duplicates = new QCheckBox(u"Проверять наличие повторов ИНН"_s, this);
    m_fns = new QCheckBox(u"Проверка в ФНС России на дату"_s, this);
    m_date = new DateSpinBox(this);
    m_date->setDate(GetWorkDate());
    m_date->setToolTip(u"Укажите планируемую дату исполнения поручения (запроса)"_s);
    m_calendar = new QPushButton(u"Календарь"_s, this);
    m_date->setVisible(false);
    m_calendar->setVisible(false);
    connect(m_fns, &QCheckBox::toggled, this, [this](bool on) {
        m_date->setVisible(on);
        m_calendar->setVisible(on);
    });
    connect(m_calendar, &QPushButton::clicked, this, [this]() {
        SelectDate::open(this, m_date->date(), [self = QPointer<Report_ClientTest>(this)](DayNumber d) {
            if (self)
                self->m_date->setDate(d);
        });
    });
    layout->addWidget(m_duplicates);
    auto *fnsRow = new QHBoxLayout;
    fnsRow->addWidget(m_fns);
    fnsRow->addWidget(m_date);
    fnsRow->addWidget(m_calendar);
    fnsRow->addStretch(1);
    layout->addLayout(fnsRow);
}

void Report_ClientTest::pauseChanged(bool paused)
{
    // Once printing has begun the base class does the pausing; before that the button acts on the
    // worker through m_shared.
    if (m_printing) {
        ReportWindow::pauseChanged(paused);
        return;
    }
    {
        // Changed under the mutex so that the worker cannot test the old value and then miss the
        // wake-up before it sleeps.
        std::lock_guard lock(m_shared->mutex);
        m_shared->paused = paused;
    }
    m_shared->wake.notify_all();
}

void Report_ClientTest::beginReport()
{
    ClientTestOptions options;
    options.checkDuplicates = m_duplicates->isChecked();
    options.checkFns = m_fns->isChecked();
    options.fnsDate = m_date->date();
    m_title = ClientRequisitesTest::title(options, GetWorkDate());
    m_found = 0;
    m_checkCompleted = false;
    m_checking = true;

    // The worker gets copies of what it reads, since the window may be destroyed first.
    // request.cancel is a raw pointer into the shared state, valid because the lambda also holds
    // shared.
    std::shared_ptr<Shared> shared = m_shared;
    FnsRequestOptions request = m_requestOptions;
    request.cancel = &shared->cancel;
    const QString par1 = m_par1;
    const QString par2 = m_par2;
    QPointer<Report_ClientTest> self(this);
    QThread *worker = QThread::create([shared, request, par1, par2, options, self]() {
        // This thread's own connections and buffers.
        TableManagers tables;
        ClientRequisitesTest::FnsCheck fns = [request](quint8 fizik, DayNumber date, const QString &name,
                                                       const QString &inn, const QString &kpp) {
            return CheckFNSStatus(fizik, date, name, inn, kpp, request);
        };
        ClientTestScan::Control control;
        control.keepGoing = [shared]() {
            std::unique_lock lock(shared->mutex);
            // A paused scan sleeps here until it is resumed or cancelled: with paused true and
            // cancel false it waits, resuming returns true, and cancelling returns false even
            // while paused.
            shared->wake.wait(lock, [&]() { return !shared->paused || shared->cancel.load(); });
            return !shared->cancel.load();
        };
        QElapsedTimer sinceShown;
        sinceShown.start();
        control.progress = [&sinceShown, self](qint64 checked, qint64 found) {
            // At most one update per interval reaches the GUI: calls at 40 and 90 ms are dropped,
            // one at 120 ms is posted and restarts the count.
            if (sinceShown.elapsed() < ProgressIntervalMs)
                return;
            sinceShown.restart();
            // Posted to the application object rather than to the window, so that self is tested
            // on the GUI thread, where the window cannot disappear between test and call.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, checked, found]() {
                    if (self)
                        self->showCheckProgress(checked, found);
                },
                Qt::QueuedConnection);
        };
        auto result = std::make_shared<Result<ClientTestOutcome>>(
            ClientTestScan::run(tables, par1, par2, options, fns, control));
        tables.closeAll();
        // Back on the GUI thread; the window may have gone meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result]() {
                if (self)
                    self->checkDone(*result);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void Report_ClientTest::showCheckProgress(qint64 checked, qint64)
{
    if (m_checking)
        progressLabel()->setText(u"Прочитано записей: %1"_s.arg(checked));
}

void Report_ClientTest::checkDone(const Result<ClientTestOutcome> &result)
{
    // tearDown clears m_checking, so a result that was already queued when the window closed is
    // dropped.
    if (!m_checking || !isOpened())
        return;
    m_checking = false;
    progressBar()->setRange(0, 1);
    if (!result) {
        ErrorManager::instance().throwError(result.error());
        finish(Response::Cancelled);
        return;
    }
    const ClientTestOutcome &outcome = result.value();
    if (outcome.cancelled) {
        finish(Response::Cancelled);
        return;
    }
    m_checkCompleted = true;
    m_found = outcome.findings.size();
    m_bikDirectoryFilled = outcome.bikDirectoryFilled;
    progressLabel()->setText(u"Прочитано записей: %1"_s.arg(outcome.passed));
    Q_EMIT checkFinished();

    if (outcome.passed == 0) {
        // No counterparty in the chosen part: the window stays until it is
        // closed, and then its closing message follows.
        ErrorManager::instance().throwMessage(28);
        reportOpenFailed();
        return;
    }
    if (outcome.findings.isEmpty()) {
        finish(Response::Completed);
        return;
    }
    // Both are set before the base run starts: createEngine takes the findings, and pauseChanged
    // and stage follow m_printing.
    m_findings = outcome.findings;
    m_printing = true;
    ReportWindow::beginReport();
}

std::unique_ptr<ReportEngine> Report_ClientTest::createEngine()
{
    // The findings are moved into the engine, so a second call would yield a report without any;
    // tearDown uses m_found, which survives the move.
    auto report = std::make_unique<ClientTestReport>(std::move(m_findings));
    m_findings.clear();
    report->setHeading(m_title);
    return report;
}

void Report_ClientTest::stopWorker()
{
    // A worker still running ends at its next look at the flag (a request
    // in flight is cut off); it holds its own share of the state and never
    // touches this window.
    {
        std::lock_guard lock(m_shared->mutex);
        // The flag is atomic, yet it is set under the mutex for the sake of a worker that is just
        // about to wait in keepGoing.
        m_shared->cancel.store(true);
    }
    m_shared->wake.notify_all();
}

void Report_ClientTest::tearDown()
{
    stopWorker();
    m_checking = false;
    // Only a test that ran to its end may say that it found nothing.
    if (m_checkCompleted && m_found == 0 && !closeAllFlag())
        showMessage(ClientRequisitesTest::nothingFoundText(m_bikDirectoryFilled), u"Сообщение"_s);
    ReportWindow::tearDown();
}
