/*
 * Builds a small greeting window and decides whether its closing is counted. The timer, a lost
 * focus and a click on the link all go through closeLater(), which posts a notification that
 * notified() turns into a close(). On the way m_ownClose and m_notCounted record why the window
 * closes, and closeEvent() reads them to decide whether to advance the stored counter and perhaps
 * start the update check.
 */
#include "core/ui/info.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/makeraddresses.h"
#include "core/ui/headinglabel.h"
#include "core/ui/mainframe.h"
#include "core/welcomecount.h"
#include "platform/ui/launcher.h"
#include "platform/ui/notification.h"
#include "platform/ui/shellopen.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Info::Clock &welcomeClock()
{
    // One clock shared by all windows of the class, made at first use. It stays empty until
    // setClock() fills it.
    static Info::Clock c;
    return c;
}

// Link colours: blue under the mouse, red once pressed.
void paintLink(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

Info::Info(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    setHelpTopic(u"Default.htm"_s);
}

Info::~Info() = default;

void Info::setClock(Clock c)
{
    welcomeClock() = std::move(c);
}

bool Info::setUp()
{
    // An empty std::function tests false, so without a set clock the system time gives the hour.
    const QTime now = welcomeClock() ? welcomeClock()() : QTime::currentTime();
    setCaption(WelcomeCount::caption(now.hour()));

    auto *layout = new QVBoxLayout(this);
    auto *name = new HeadingLabel(u"Orlam «Кирлепа»"_s, 1.6, this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    bool ok = false;
    // Empty or non-numeric text leaves ok false, and zero or a negative number fails the second
    // test: the version line is then left out.
    const int build = param(0).trimmed().toInt(&ok);
    if (ok && build > 0) {
        auto *version = new QLabel(Main::versionText(build), this);
        version->setAlignment(Qt::AlignCenter);
        layout->addWidget(version);
    }
    m_link = new QLabel(MakerAddresses::webSite().value(), this);
    m_link->setObjectName(u"LINK"_s);
    m_link->setAlignment(Qt::AlignCenter);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setAttribute(Qt::WA_Hover);
    m_link->installEventFilter(this);
    QFont underlined = m_link->font();
    underlined.setUnderline(true);
    m_link->setFont(underlined);
    layout->addWidget(m_link);
    const int margin = fontMetrics().averageCharWidth() * 3;
    layout->setContentsMargins(margin, margin, margin, margin);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(CloseAfterMs);
    connect(m_timer, &QTimer::timeout, this, &Info::closeLater);
    m_timer->start();
    return true;
}

void Info::closeLater()
{
    // Posted rather than closed at once, so the timer, focus or mouse handler that asked for it
    // can return first.
    postNotification(this, Notify::WelcomeClose);
}

void Info::openLink()
{
    closeLater();
    // Set before the posted close is handled, so closeEvent() finds it and does not count this
    // close.
    m_notCounted = true;
    ShellOpen(MakerAddresses::webSite().value());
}

void Info::notified(int code, int sender)
{
    if (code == static_cast<int>(Notify::WelcomeClose)) {
        m_ownClose = true;
        close();
        return;
    }
    WindowProcedure::notified(code, sender);
}

void Info::showEvent(QShowEvent *event)
{
    WindowProcedure::showEvent(event);
    // In the middle of the frame it greets from, else of the screen.
    adjustSize();
    // The size is settled first because centring needs it. For an area of 1000 x 800 at (0, 0) and
    // a window of 300 x 200 the centres are (499, 399) and (149, 99), so the window moves to (350,
    // 300).
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = over ? over->frameGeometry() : QRect();
    if (!area.isValid())
        if (QScreen *s = screen())
            area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

bool Info::event(QEvent *event)
{
    // A deactivation before the window counts as opened is ignored; otherwise it could close
    // during its own set-up.
    if (event->type() == QEvent::WindowDeactivate && isOpened())
        closeLater();
    return WindowProcedure::event(event);
}

bool Info::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link) {
        switch (event->type()) {
        case QEvent::Enter:
            paintLink(m_link, Qt::blue);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                openLink();
                // Returning true ends the press here, so the label does not handle it as well.
                // Other buttons go on to the base class.
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            paintLink(m_link, Qt::red);
            break;
        default:
            break;
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}

void Info::closeEvent(QCloseEvent *event)
{
    // Counted: its own closes and the user's close box; not its link, nor the
    // program closing every window.
    const bool ordinary = (m_ownClose || event->spontaneous()) && !m_notCounted && !closeAllFlag();
    // m_counted keeps a repeated close event from advancing the counter twice.
    if (ordinary && !m_counted) {
        m_counted = true;
        const WelcomeCount::Close c = WelcomeCount::countClose(WelcomeCount::counterSetting().value());
        if (c.startsCheck)
            Launcher::instance().start(u"AskUpdate"_s, {u"0"_s, param(0).trimmed()});
        WelcomeCount::counterSetting().setValue(QString::number(c.counter));
    }
    WindowProcedure::closeEvent(event);
}
