#include "core/ui/reportwindow.h"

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

bool ReportWindow::setUp()
{
    ErrorManager::instance().pushProcedure(procedureName());
    m_label = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(u"Отменить"_s, this);
    m_cancel->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, [this]() {
        if (m_engine)
            m_engine->cancel();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setCaption(reportTitle());
    resize(360, 110);
    QTimer::singleShot(0, this, &ReportWindow::askOutput);
    return true;
}

void ReportWindow::askOutput()
{
    AskReport::ask(m_eset, settingVariant(), reportTitle(), withPeriod(), m_periodStart, m_periodEnd, this,
                   [self = QPointer<ReportWindow>(this)](int result, DayNumber start, DayNumber end) {
                       if (!self)
                           return;
                       if (result != 0) {
                           self->finish(Response::Cancelled);
                           return;
                       }
                       self->setPeriod(start, end);
                       self->startReport();
                   });
}

void ReportWindow::startReport()
{
    const AskReportModel::OutputButton button = AskReportModel::SetReportOutputButton(m_eset);
    if (!button.caption.isEmpty())
        setCaption(button.caption);
    if (!button.icon.isEmpty())
        setWindowIcon(QIcon(u":/icons/"_s + button.icon + u".svg"_s));

    m_engine = createEngine();
    if (!m_engine) {
        finish(Response::Cancelled);
        return;
    }
    m_engine->eset() = m_eset;
    connect(m_engine.get(), &ReportEngine::progressChanged, this, &ReportWindow::showProgress);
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
    m_cancel->setEnabled(true);
    m_engine->start();
}

void ReportWindow::showProgress(qint64 read, qint64 expected)
{
    if (expected > 0) {
        m_bar->setRange(0, 100);
        m_bar->setValue(int(std::min<qint64>(100, read * 100 / expected)));
    }
    m_label->setText(u"Прочитано записей: %1"_s.arg(read));
}

void ReportWindow::tearDown()
{
    // Closing the window ends the run: no output, no page file left; an open
    // preview of it closes too.
    if (m_engine)
        m_engine->cancel();
    m_engine.reset();
    ErrorManager::instance().popProcedure(procedureName());
}
