/*
 * Runs a requisites check in two stages: local checks on the GUI thread, then the tax service
 * request on a worker thread. setUp() only builds the window and queues begin(), which may ask a
 * question and starts the worker; its result comes back through the event loop to workerDone(),
 * which shows the boxes and finishes. The threads share just the cancel flag, held by shared
 * pointer. m_running spans the time from the start of the worker to workerDone() and decides how
 * closing and cancelling behave.
 */
#include "counterparties/ui/checkrequisitesprocedure.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/bikcode.h"
#include "core/corewindowresources.h"
#include "platform/fieldtext.h"
#include "platform/messagebox.h"
#include "platform/ui/shellopen.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

CheckRequisitesProcedure::CheckRequisitesProcedure(const ProcedureCall &call, QWidget *parent)
    : WindowProcedure(call, parent)
{
    // Several checks may run at once.
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    m_counterpartyText = param(0);
    m_bankText = param(1);
}

CheckRequisitesProcedure::~CheckRequisitesProcedure()
{
    // A worker still running ends at its next look at the flag; it holds
    // its own share of the flag and never touches this window.
    m_shared->cancel.store(true);
}

bool CheckRequisitesProcedure::setUp()
{
    setCaption(u"Проверка реквизитов контрагента"_s);
    auto *layout = new QVBoxLayout(this);
    // The name is cut from the first 250 characters of the text. Trimming comes before the cut to
    // 80, so leading blanks do not use up the visible part.
    const QString name = m_counterpartyText.left(250).trimmed().left(80);
    m_label = new QLabel(u"Запрос в ФНС России:\n"_s + name, this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    m_bar = new QProgressBar(this);
    // An equal minimum and maximum make Qt show a busy bar, as the request reports no progress.
    m_bar->setRange(0, 0);
    layout->addWidget(m_bar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(u"Отменить"_s, this);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &CheckRequisitesProcedure::cancelRequest);
    resize(420, 120);
    // The questions and the request start once the window stands.
    QTimer::singleShot(0, this, &CheckRequisitesProcedure::begin);
    return true;
}

void CheckRequisitesProcedure::begin()
{
    // The bank requisites are checked against this window's BIK directory.
    BikDirectoryLookup lookup;
    if (auto *res = resourcesAs<CoreWindowResources>()) {
        TableManagers *tables = &res->tables();
        lookup = [tables](const QString &bik) {
            auto banks = tables->table<BIKCode>();
            if (!banks)
                return BikLookup::DirectoryEmpty;
            // Searching from a blank key tells a directory without records from one that merely
            // lacks the code, which gives NotFound below.
            auto first = banks.value()->locate(BIKCode::BY_BIK, BIKCode{});
            if (!first || !first.value())
                return BikLookup::DirectoryEmpty;
            BIKCode probe;
            probe.NEWNUM = bik;
            return banks.value()->fetch(BIKCode::BY_BIK, probe) ? BikLookup::Found : BikLookup::NotFound;
        };
    }
    const RequisitesCheckPlan plan = CheckRequisites(m_counterpartyText, m_bankText, lookup);
    if (plan.question) {
        // The progress window is hidden while the question is open. Any answer but Yes finishes
        // here, before a thread exists.
        hide();
        if (showMessageBox(*plan.question) != MessageAnswer::Yes) {
            finish(Response::Cancelled);
            return;
        }
        show();
    }

    FnsRequestOptions options = m_options;
    std::shared_ptr<Shared> shared = m_shared;
    // This is a raw pointer into the shared block. It stays valid after the window is gone because
    // the worker's lambda holds its own reference to that block.
    options.cancel = &shared->cancel;
    const DayNumber date = GetWorkDate();
    QPointer<CheckRequisitesProcedure> self(this);
    m_running = true;
    QThread *worker = QThread::create([shared, options, date, plan, self]() {
        FnsStatusResult result = CheckFNSStatus(plan.fizik, date, plan.name, plan.inn, plan.kpp, options);
        // Back on the GUI thread; the window may have gone meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result = std::move(result)]() {
                if (self)
                    self->workerDone(result);
            },
            Qt::QueuedConnection);
    });
    // The thread object has no parent, so destroying the window does not destroy a running thread;
    // it deletes itself when finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// With a request running this only raises the flag and disables the button. The window stays until
// the worker returns and workerDone() finishes it as cancelled.
void CheckRequisitesProcedure::cancelRequest()
{
    if (!m_running) {
        finish(Response::Cancelled);
        return;
    }
    m_userCancelled = true;
    m_shared->cancel.store(true);
    m_cancel->setEnabled(false);
    m_label->setText(u"Запрос отменяется ..."_s);
}

bool CheckRequisitesProcedure::confirmClose()
{
    // Closing the window while the request runs cancels it.
    if (m_running) {
        // Refusing the close here leaves the closing to workerDone().
        cancelRequest();
        return false;
    }
    return true;
}

void CheckRequisitesProcedure::workerDone(const FnsStatusResult &result)
{
    m_running = false;
    m_result = result;
    hide();
    if (!m_userCancelled) {
        for (qsizetype i = 0; i < result.boxes.size(); ++i) {
            const int answer = showMessageBox(result.boxes.at(i));
            // Only the last box of an answered request offers the page buttons: with three boxes
            // that is i == 2. Answers to earlier boxes are ignored.
            const bool answerBox = result.outcome == FnsStatusResult::Outcome::Answered && i == result.boxes.size() - 1;
            if (!answerBox)
                continue;
            if (answer == 1)
                ShellOpen(VatPayerCheck::fnsRegisterPage());
            else if (answer == 2)
                ShellOpen(VatPayerCheck::bailiffsSearchPage());
        }
    }
    // Listeners find m_result filled and isRequestRunning() false, and are called before the
    // procedure finishes.
    Q_EMIT checkFinished();
    finish(m_userCancelled ? Response::Cancelled : Response::Completed, result.result);
}
