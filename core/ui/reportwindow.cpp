/*
 * Carries one report from the question about its output to the closing of its window. setUp builds
 * the widgets and queues askOutput; its answer either starts the report at once or, with a paused
 * start, arms the button that does. beginReport hands a new engine to startEngine, whose signals
 * then drive the progress bar, the hiding of the window and its end. `m_state` decides what the
 * pause button does, while `m_deferred` tells whether a delayed showing is still due. tearDown
 * cancels and destroys the engine however the window is closed.
 */
#include "core/ui/reportwindow.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/askreportmodel.h"
#include "core/ui/askreport.h"
#include "platform/errormanager.h"

using namespace Qt::StringLiterals;

namespace {
QString readText(qint64 read)
{
    return u"Прочитано записей: %1"_s.arg(read);
}

// The icon of an output mode: the system theme's, else one of ours.
QIcon outputIcon(const QString &name)
{
    if (name == u"print32"_s)
        return QIcon::fromTheme(u"document-print"_s, QIcon(u":/icons/print.svg"_s));
    if (name == u"z_pdf"_s)
        return QIcon::fromTheme(u"application-pdf"_s, QIcon(u":/icons/document.svg"_s));
    return QIcon::fromTheme(u"x-office-document"_s, QIcon(u":/icons/document.svg"_s));
}
} // namespace

ReportWindow::ReportWindow(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setAttribute(Qt::WA_DeleteOnClose);
    // What every report body sets before the output dialog.
    m_eset.ZOOM = 100;
    m_eset.SKIPPREVIEW = ReportOutputMode::Preview;
    m_eset.FOO = 0;
    m_eset.WIN10 = 1;
    m_eset.GRAYSCALE = 0;
    m_eset.ANYFONTSIZE = 0;
}

ReportWindow::~ReportWindow() = default;

SetUp ReportWindow::settingVariant() const
{
    return AskReport::currentSetUp(this);
}

QString ReportWindow::progressCaption() const
{
    return u"Создание отчета ..."_s;
}

void ReportWindow::setPausedStart(bool on)
{
    // Switching this off again leaves `m_keepVisible` set; only switching it on touches that flag.
    m_pausedStart = on;
    if (on)
        m_keepVisible = true;
}

bool ReportWindow::setUp()
{
    // Paired with popProcedure in tearDown.
    ErrorManager::instance().pushProcedure(procedureName());
    m_text = new QLabel(progressText(), this);
    m_label = new QLabel(m_pausedStart ? u"Укажите параметры отчета"_s : QString(), this);
    m_bar = new QProgressBar(this);
    if (m_pausedStart) {
        // An empty, still bar: nothing runs until the button is pressed. The range 0 to 0 in the
        // other branch makes Qt show a moving busy bar instead.
        m_bar->setRange(0, 1);
        m_bar->setValue(0);
        m_bar->setTextVisible(false);
    } else {
        m_bar->setRange(0, 0);
    }
    m_cancel = new QPushButton(u"Отменить"_s, this);
    m_cancel->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, &ReportWindow::cancelPressed);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (m_pausedStart) {
        m_options = new QWidget(this);
        auto *options = new QVBoxLayout(m_options);
        options->setContentsMargins(0, 0, 0, 0);
        addOptions(options);
        layout->addWidget(m_options);
        m_pause = new QPushButton(u"Создать"_s, this);
        m_pause->setEnabled(false);
        connect(m_pause, &QPushButton::clicked, this, &ReportWindow::pressPause);
        buttons->addWidget(m_pause);
    }
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    setCaption(progressCaption());
    resize(m_pausedStart ? 440 : 360, m_pausedStart ? 170 : 110);
    // Queued, so the dialog comes up only after setUp has returned and control is back in the
    // event loop.
    QTimer::singleShot(0, this, &ReportWindow::askOutput);
    return true;
}

void ReportWindow::askOutput()
{
    // The window may be destroyed while the dialog is open, hence the guarded pointer. Any result
    // but 0 counts as a refusal and ends the procedure before an engine exists.
    AskReport::ask(m_eset, settingVariant(), reportTitle(), withPeriod(), m_periodStart, m_periodEnd, this,
                   [self = QPointer<ReportWindow>(this)](int result, DayNumber start, DayNumber end) {
                       if (!self)
                           return;
                       if (result != 0) {
                           self->finish(Response::Cancelled);
                           return;
                       }
                       self->setPeriod(start, end);
                       self->outputChosen();
                   });
}

void ReportWindow::outputChosen()
{
    // Disabled since setUp: until now the dialog was the place to cancel.
    m_cancel->setEnabled(true);
    if (!m_pausedStart) {
        m_state = RunState::Running;
        beginReport();
        return;
    }
    // The window now names the output it works for, and waits.
    const AskReportModel::OutputButton button = AskReportModel::SetReportOutputButton(m_eset);
    if (!button.caption.isEmpty())
        setCaption(button.caption);
    if (!button.icon.isEmpty())
        setWindowIcon(outputIcon(button.icon));
    m_state = RunState::Ready;
    m_pause->setEnabled(true);
}

void ReportWindow::pressPause()
{
    switch (m_state) {
    case RunState::Ready:
        // Set before beginReport, because a report that overrides it may gather records for a
        // while, and a press during that time must already count as a pause.
        m_state = RunState::Running;
        m_paused = false;
        m_pause->setText(u"Пауза"_s);
        // The options are read when the report opens.
        m_options->setEnabled(false);
        m_bar->setRange(0, 0);
        m_bar->setTextVisible(true);
        m_label->setText(readText(0));
        beginReport();
        break;
    case RunState::Running:
    case RunState::Paused:
        // `m_paused` takes the new value first, and the state follows it: a press while Running
        // gives true and Paused, the next one false and Running.
        m_paused = m_state == RunState::Running;
        m_state = m_paused ? RunState::Paused : RunState::Running;
        m_pause->setText(m_paused ? u"Продолжить"_s : u"Пауза"_s);
        pauseChanged(m_paused);
        break;
    default:
        break;
    }
}

void ReportWindow::beginReport()
{
    startEngine(createEngine());
}

void ReportWindow::pauseChanged(bool paused)
{
    // Without an engine yet, the pause is kept in `m_paused` and handed over by startEngine.
    if (m_engine)
        m_engine->setPaused(paused);
}

void ReportWindow::startEngine(std::unique_ptr<ReportEngine> engine)
{
    m_engine = std::move(engine);
    // A report may return no engine; the window then closes as if cancelled.
    if (!m_engine) {
        finish(Response::Cancelled);
        return;
    }
    m_engine->eset() = m_eset;
    connect(m_engine.get(), &ReportEngine::progressChanged, this, &ReportWindow::showProgress);
    connect(m_engine.get(), &ReportEngine::finished, this, [this](int response) {
        // finish can lead to tearDown, which destroys the engine. Waiting for the next turn of the
        // event loop lets the engine return from its own signal first. The window may have closed
        // by then, so isOpened is asked again.
        QTimer::singleShot(0, this, [this, response]() {
            if (!isOpened())
                return;
            if (m_engine && m_engine->openFailed())
                reportOpenFailed();
            else
                finish(response);
        });
    });
    connect(m_engine.get(), &ReportEngine::outputStarted, this, [this]() {
        // The reading is over: the window steps aside for the preview.
        m_state = RunState::Output;
        m_deferred = false;
        m_cancel->setEnabled(false);
        if (m_pause)
            m_pause->setEnabled(false);
        if (m_eset.SKIPPREVIEW == ReportOutputMode::Preview && !m_keepVisible)
            showWindow(false);
    });
    // A pause pressed before the engine existed must survive: the state stays Paused, and the
    // engine gets the flag before start.
    if (m_state != RunState::Paused)
        m_state = RunState::Running;
    m_engine->setPaused(m_paused);
    if (!m_pausedStart && m_deferWindow.count() > 0) {
        m_deferred = true;
        showWindow(false);
        // The timer isn't stopped when the report is quicker than the delay. With a delay of 1000
        // ms and output starting after 400, `m_deferred` is already false at 1000, so the window
        // doesn't pop up over the preview.
        QTimer::singleShot(m_deferWindow, this, [this]() {
            if (!m_deferred)
                return;
            m_deferred = false;
            showWindow(true);
        });
    }
    m_engine->start();
}

void ReportWindow::reportOpenFailed()
{
    // Drops a pending delayed showing; the window is either closed or shown here.
    m_deferred = false;
    if (!m_keepVisible) {
        finish(Response::Cancelled);
        return;
    }
    m_state = RunState::OpenFailed;
    if (m_pause)
        m_pause->setEnabled(false);
    m_cancel->setEnabled(true);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    showWindow(true);
}

void ReportWindow::showProgress(qint64 read, qint64 expected)
{
    // With an unknown total the bar keeps its busy look and only the count moves. 50 of 200
    // records give 25; 230 of 200 would give 115 and are held at 100.
    if (expected > 0) {
        m_bar->setRange(0, 100);
        m_bar->setValue(int(std::min<qint64>(100, read * 100 / expected)));
    }
    m_label->setText(readText(read));
}

void ReportWindow::showWindow(bool visible)
{
    // Inside an MDI area the frame around the window has to be hidden, or it would stay behind
    // empty.
    if (QMdiSubWindow *sub = subWindow())
        sub->setVisible(visible);
    else
        setVisible(visible);
}

void ReportWindow::cancelPressed()
{
    // While records are read, only the engine is told to stop; closing the window is left to the
    // handler of its `finished` signal.
    if (m_engine && m_engine->isReading())
        m_engine->cancel();
    else
        finish(Response::Cancelled);
}

void ReportWindow::tearDown()
{
    // Closing the window ends the run: no output, no page file left; an open
    // preview of it closes too.
    m_deferred = false;
    // Cancelled before it is destroyed, and `m_deferred` is cleared first so that a late timer
    // does nothing.
    if (m_engine)
        m_engine->cancel();
    m_engine.reset();
    ErrorManager::instance().popProcedure(procedureName());
}
