#include "counterparties/ui/report_clienttest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/askreportmodel.h"
#include "core/corewindowresources.h"
#include "core/tablemanagers.h"
#include "core/ui/askreport.h"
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

Report_ClientTest::Report_ClientTest(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setAttribute(Qt::WA_DeleteOnClose);
    m_par1 = param(0);
    m_par2 = param(1);
    // What every report body sets before the output dialog.
    m_eset.ZOOM = 100;
    m_eset.SKIPPREVIEW = ReportOutputMode::Preview;
    m_eset.FOO = 0;
    m_eset.WIN10 = 1;
    m_eset.GRAYSCALE = 0;
    m_eset.ANYFONTSIZE = 0;
}

Report_ClientTest::~Report_ClientTest()
{
    stopWorker();
}

WindowProcedure *Report_ClientTest::create(const ProcedureCall &call)
{
    return new Report_ClientTest(call);
}

bool Report_ClientTest::setUp()
{
    ErrorManager::instance().pushProcedure(procedureName());
    if (auto *res = resourcesAs<CoreWindowResources>())
        m_setUp = res->setUp();

    m_name = new QLabel(u"Ошибки в реквизитах"_s, this);
    m_progress = new QLabel(u"Укажите параметры отчета"_s, this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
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
    m_start = new QPushButton(u"Создать"_s, this);
    m_start->setEnabled(false);
    m_cancel = new QPushButton(u"Отменить"_s, this);
    connect(m_start, &QPushButton::clicked, this, &Report_ClientTest::startOrPause);
    connect(m_cancel, &QPushButton::clicked, this, &Report_ClientTest::cancelRun);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_progress);
    layout->addWidget(m_bar);
    layout->addWidget(m_duplicates);
    auto *fnsRow = new QHBoxLayout;
    fnsRow->addWidget(m_fns);
    fnsRow->addWidget(m_date);
    fnsRow->addWidget(m_calendar);
    fnsRow->addStretch(1);
    layout->addLayout(fnsRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    setCaption(u"Просмотр отчёта"_s);
    resize(440, 170);
    QTimer::singleShot(0, this, &Report_ClientTest::askOutput);
    return true;
}

void Report_ClientTest::askOutput()
{
    AskReport::ask(m_eset, m_setUp, ClientTestReport::dialogTitle(), false, 0, 0, this,
                   [self = QPointer<Report_ClientTest>(this)](int result, DayNumber, DayNumber) {
                       if (!self)
                           return;
                       if (result != 0) {
                           self->finish(Response::Cancelled);
                           return;
                       }
                       const AskReportModel::OutputButton button = AskReportModel::SetReportOutputButton(self->m_eset);
                       if (!button.caption.isEmpty())
                           self->setCaption(button.caption);
                       if (!button.icon.isEmpty())
                           self->setWindowIcon(QIcon(u":/icons/"_s + button.icon + u".svg"_s));
                       self->m_stage = Stage::Ready;
                       self->m_start->setEnabled(true);
                   });
}

void Report_ClientTest::startOrPause()
{
    switch (m_stage) {
    case Stage::Ready:
        beginCheck();
        break;
    case Stage::Checking:
        setPaused(!m_paused);
        break;
    default:
        break;
    }
}

void Report_ClientTest::setPaused(bool paused)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->paused = paused;
    }
    m_shared->wake.notify_all();
    m_paused = paused;
    m_start->setText(paused ? u"Продолжить"_s : u"Пауза"_s);
}

void Report_ClientTest::beginCheck()
{
    ClientTestOptions options;
    options.checkDuplicates = m_duplicates->isChecked();
    options.checkFns = m_fns->isChecked();
    options.fnsDate = m_date->date();
    m_title = ClientRequisitesTest::title(options, GetWorkDate());
    m_found = 0;
    m_checkCompleted = false;

    m_stage = Stage::Checking;
    m_duplicates->setEnabled(false);
    m_fns->setEnabled(false);
    m_date->setEnabled(false);
    m_calendar->setEnabled(false);
    m_start->setText(u"Пауза"_s);
    m_bar->setRange(0, 0);
    m_progress->setText(u"Прочитано записей: 0"_s);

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
            shared->wake.wait(lock, [&]() { return !shared->paused || shared->cancel.load(); });
            return !shared->cancel.load();
        };
        QElapsedTimer sinceShown;
        sinceShown.start();
        control.progress = [&sinceShown, self](qint64 checked, qint64 found) {
            if (sinceShown.elapsed() < ProgressIntervalMs)
                return;
            sinceShown.restart();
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
    if (m_stage == Stage::Checking)
        m_progress->setText(u"Прочитано записей: %1"_s.arg(checked));
}

void Report_ClientTest::checkDone(const Result<ClientTestOutcome> &result)
{
    if (m_stage != Stage::Checking)
        return;
    m_start->setEnabled(false);
    m_bar->setRange(0, 1);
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
    m_progress->setText(u"Прочитано записей: %1"_s.arg(outcome.passed));
    Q_EMIT checkFinished();

    if (outcome.passed == 0) {
        // No counterparty in the chosen part: the window stays until it is
        // closed, and then its closing message follows.
        m_stage = Stage::NoRecords;
        ErrorManager::instance().throwMessage(28);
        return;
    }
    if (outcome.findings.isEmpty()) {
        finish(Response::Completed);
        return;
    }
    printFindings(outcome.findings);
}

void Report_ClientTest::printFindings(QList<ClientTestFinding> findings)
{
    m_stage = Stage::Printing;
    m_engine = std::make_unique<ClientTestReport>(std::move(findings));
    m_engine->eset() = m_eset;
    m_engine->setHeading(m_title);
    connect(m_engine.get(), &ReportEngine::progressChanged, this, [this](qint64 read, qint64 expected) {
        if (expected > 0) {
            m_bar->setRange(0, 100);
            m_bar->setValue(int(std::min<qint64>(100, read * 100 / expected)));
        }
    });
    connect(m_engine.get(), &ReportEngine::finished, this, [this](int response) {
        QTimer::singleShot(0, this, [this, response]() { finish(response); });
    });
    connect(m_engine.get(), &ReportEngine::outputStarted, this, [this]() {
        // The reading is over: the window steps aside for the preview.
        m_cancel->setEnabled(false);
        if (m_eset.SKIPPREVIEW == ReportOutputMode::Preview) {
            if (QMdiSubWindow *sub = subWindow())
                sub->hide();
            else
                hide();
        }
    });
    m_engine->start();
}

void Report_ClientTest::cancelRun()
{
    if (m_stage == Stage::Printing && m_engine) {
        m_engine->cancel();
        return;
    }
    stopWorker();
    finish(Response::Cancelled);
}

void Report_ClientTest::stopWorker()
{
    // A worker still running ends at its next look at the flag (a request
    // in flight is cut off); it holds its own share of the state and never
    // touches this window.
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancel.store(true);
    }
    m_shared->wake.notify_all();
}

void Report_ClientTest::tearDown()
{
    stopWorker();
    if (m_engine)
        m_engine->cancel();
    m_engine.reset();
    // Only a test that ran to its end may say that it found nothing.
    if (m_checkCompleted && m_found == 0 && !closeAllFlag())
        showMessage(ClientRequisitesTest::nothingFoundText(m_bikDirectoryFilled), u"Сообщение"_s);
    ErrorManager::instance().popProcedure(procedureName());
}
