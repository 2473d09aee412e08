/*
 * Takes a window from open() to a single run of the closing steps, whether it ends by a close
 * event, by finish() or by destruction. m_opened and m_closed carry the state: a window whose
 * opening fails is marked closed at once, so nothing is undone twice. Opening disables the caller;
 * closing enables it again, hands m_result to the completion and then queues the return of the
 * focus to the opener. The name pushed to ErrorManager and the entry in WindowRegistry are taken
 * back on each way out.
 */
#include "windowprocedure.h"

#include <atomic>

#include <QCloseEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

#include "platform/errormanager.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/focushighlighter.h"
#include "platform/ui/helpwindow.h"
#include "platform/ui/launcher.h"
#include "platform/ui/notification.h"
#include "platform/ui/windowplacement.h"
#include "platform/ui/windowregistry.h"

namespace {
std::atomic<bool> g_closeAll{false};
// A function-local static is constructed at the first call, so a factory can be registered without
// depending on the order of static initialisation.
WindowResourcesFactory &resourcesFactory()
{
    static WindowResourcesFactory factory;
    return factory;
}
} // namespace

WindowProcedure::WindowProcedure(const ProcedureCall &call, QWidget *parent)
    : QWidget(parent), m_call(call)
{
    // Drawn before the guard decides in open(), so a refused copy uses up a number as well.
    m_windowNumber = WindowRegistry::instance().newWindowNumber();
}

WindowProcedure::~WindowProcedure()
{
    // The derived part is already destroyed here, so tearDown() reaches only the empty base
    // version, and no place is saved. A window that has layouts to save must be closed first;
    // m_closed then makes this call return at once.
    runClosingSteps(false);
}

bool WindowProcedure::closeAllFlag()
{
    return g_closeAll.load();
}

void WindowProcedure::setCloseAllFlag(bool on)
{
    g_closeAll.store(on);
}

void WindowProcedure::setResourcesFactory(WindowResourcesFactory factory)
{
    resourcesFactory() = std::move(factory);
}

WindowResources *WindowProcedure::resources()
{
    // Built at the first request and kept until the closing steps drop it. Without a factory the
    // result is null and nothing is remembered, so a later call tries again.
    if (!m_resources && resourcesFactory())
        m_resources = resourcesFactory()();
    return m_resources.get();
}

QMdiSubWindow *WindowProcedure::subWindow() const
{
    // A QMdiSubWindow becomes the parent of the widget it hosts, so the answer can change when the
    // window is hosted; don't keep one from before.
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QWidget *WindowProcedure::placeWidget()
{
    if (QMdiSubWindow *sub = subWindow())
        return sub;
    return this;
}

bool WindowProcedure::open()
{
    // The procedure's name names it in the error manager's messages.
    ErrorManager::instance().pushProcedure(procedureName());
    m_nameRegistered = true;

    // Guard or registry: a refused copy leaves nothing behind.
    auto &registry = WindowRegistry::instance();
    if (m_guard == Guard::OneWindow) {
        if (registry.blockMultiWindow(procedureName(), WindowRegistry::Opening, m_windowNumber, this) == 1) {
            ErrorManager::instance().popProcedure(procedureName());
            m_nameRegistered = false;
            // Leaves the destructor nothing to undo. The caller has not been disabled yet, and
            // neither procedureFinished nor the completion runs for a refused window.
            m_closed = true;
            return false;
        }
    } else {
        registry.registerWindowThread(WindowRegistry::Opening, m_windowNumber, this);
    }

    // The request is taken over once; the call keeps no copy of it.
    m_request = m_call.request;
    m_vcrRequest = m_call.vcrRequest;
    m_call.request = Request::None;
    m_call.vcrRequest = 0;

    // A failed set-up takes back the registration and then the name, the reverse of the order
    // above. tearDown() is not called, so setUp() has to release what it acquired before returning
    // false.
    if (!setUp()) {
        if (m_guard == Guard::OneWindow)
            registry.blockMultiWindow(procedureName(), WindowRegistry::Closing, m_windowNumber, this);
        else
            registry.registerWindowThread(WindowRegistry::Closing, m_windowNumber, this);
        ErrorManager::instance().popProcedure(procedureName());
        m_nameRegistered = false;
        m_closed = true;
        return false;
    }
    m_opened = true;
    scaleFonts();
    // Must come before the caller is disabled and this window is hosted. When the focus lies
    // outside the opener, the opener's own last focused child is taken instead.
    if (WindowProcedure *opener = m_call.opener.data()) {
        QWidget *focus = QApplication::focusWidget();
        m_openerFocus = focus && opener->isAncestorOf(focus) ? focus : opener->focusWidget();
    }
    // Room for every value and caption at this scale.
    ContentFit::fit(this);
    if (m_call.caller)
        m_call.caller->setEnabled(false);
    // Hosting precedes FetchWindow() because placeWidget() finds the sub-window only once there is
    // one.
    Launcher::instance().host(this);
    // After the scaling, so the place saved in dialog units fits this scale.
    if (m_keepsPlace) {
        WindowPlacement::FetchWindow(procedureName(), placeWidget());
        // A place saved smaller than the window's contents now need.
        ContentFit::growToContents(this);
    }
    if (m_highlightsFocus) {
        m_highlighter = new FocusHighlightClass(this);
        m_highlighter->initForProgram();
    }
    return true;
}

void WindowProcedure::scaleFonts()
{
    const int scale = AnyFontClass::programScale();
    if (scale == AnyFontClass::BaseScale)
        return;
    // Upper bound for the scaled window: the frame's client area for an MDI child, the primary
    // screen for a top-level window or when there is no MDI area. With neither, the size stays
    // invalid.
    QSize maxSize;
    QMdiArea *area = Launcher::instance().mdiArea();
    if (area && m_presentation == Presentation::MdiChild)
        maxSize = area->viewport()->size();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        maxSize = s->availableGeometry().size();
    m_fontScaling.setNoWindowSave(!m_keepsPlace);
    m_fontScaling.init(this, scale, maxSize);
}

void WindowProcedure::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    if (QMdiSubWindow *sub = subWindow())
        sub->setWindowTitle(caption);
}

void WindowProcedure::finish(int response, std::any value)
{
    // The answer is stored before closing, since the close runs the completion with m_result
    // before it returns. m_finishing makes closeEvent() skip confirmClose().
    m_result.response = response;
    m_result.value = std::move(value);
    m_finishing = true;
    if (QMdiSubWindow *sub = subWindow())
        sub->close();
    else
        close();
}

WindowProcedure *WindowProcedure::callProcedure(const QString &name, int request, std::any payload,
                                                Completion done, const QStringList &params)
{
    ProcedureCall c;
    c.name = name;
    c.params = params;
    c.request = request;
    c.payload = std::move(payload);
    // Being the caller is what makes open() of the called window disable this one. If that opening
    // is refused or its set-up fails, this window stays enabled and `done` is not run.
    c.caller = this;
    c.completion = std::move(done);
    WindowProcedure *w = Launcher::instance().call(std::move(c));
    return w;
}

void WindowProcedure::bringForward()
{
    comeForward(nullptr);
}

void WindowProcedure::comeForward(QWidget *focus)
{
    if (QMdiSubWindow *sub = subWindow()) {
        // Restored first, because usable() below rejects a field that is not visible.
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea()) {
            area->setActiveSubWindow(sub);
            if (QWidget *top = area->window()) {
                top->raise();
                top->activateWindow();
            }
        }
        sub->raise();
    } else {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
    // The window itself doesn't count, so the focus lands on a field where possible. If neither
    // candidate passes, the next child in the tab order gets it, and the window only when no child
    // takes it.
    auto usable = [this](QWidget *w) {
        return w && w != this && isAncestorOf(w) && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
    };
    // The field the window itself last gave the focus (a completion may
    // have chosen one), else the one it had when it called.
    if (QWidget *last = focusWidget(); usable(last))
        focus = last;
    if (usable(focus))
        focus->setFocus(Qt::ActiveWindowFocusReason);
    else if (!focusNextChild())
        setFocus();
}

void WindowProcedure::handBackFocus()
{
    // After the window has gone (and the frame has picked its next active
    // sub-window), so the opener has the last word.
    QPointer<WindowProcedure> opener = m_call.opener;
    if (!opener || !opener->isOpened())
        return;
    QPointer<QWidget> focus = m_openerFocus;
    // This window may be deleted before the timer fires, so the lambda holds guarded pointers and
    // not `this`. The opener is tested again because the completion may meanwhile have closed it
    // or disabled it by calling another window.
    QTimer::singleShot(0, opener.data(), [opener, focus] {
        if (opener && opener->isOpened() && opener->isEnabled())
            opener->comeForward(focus.data());
    });
}

void WindowProcedure::screenChanged()
{
    if (subWindow() || !isWindow())
        return;
    if (QScreen *screen = this->screen()) {
        // The outer frame is used because move() places the frame's corner. An 800 x 600 frame on
        // an available area of 1920 x 1040 at the origin moves to (560, 220); its size stays.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void WindowProcedure::notified(int code, int)
{
    // Other codes are dropped here, so an override must pass on those it does not handle itself.
    if (code == static_cast<int>(Notify::BringForward))
        bringForward();
    else if (code == static_cast<int>(Notify::ScreenChanged))
        screenChanged();
}

bool WindowProcedure::event(QEvent *event)
{
    // F1 opens the window's help topic; the frame's own F1 is for the frame.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && !m_helpTopic.isEmpty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            // Accepting the ShortcutOverride makes Qt deliver F1 as a key press instead of
            // triggering a shortcut. The topic is shown on the key press only, so it opens once.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                HelpWindow::showTopic(m_helpTopic);
            return true;
        }
    }
    if (event->type() == NotificationEvent::eventType()) {
        auto *n = static_cast<NotificationEvent *>(event);
        notified(static_cast<int>(n->code()), n->sender());
        return true;
    }
    return QWidget::event(event);
}

void WindowProcedure::closeEvent(QCloseEvent *event)
{
    // Closed already: the hosting sub-window passing its own close on.
    if (m_closed) {
        event->accept();
        return;
    }
    // A refusal leaves the window fully open, with no closing step done.
    if (!m_finishing && !closeAllFlag() && !confirmClose()) {
        event->ignore();
        return;
    }
    m_finishing = false;
    runClosingSteps(true);
    event->accept();
    // A window that ends itself ("Закрыть", Esc, a completion) takes its
    // sub-window along; else an empty frame, its tab and its part of the
    // frame's caption stay behind. A sub-window that is closing already
    // ignores the call.
    if (QMdiSubWindow *sub = subWindow())
        sub->close();
}

void WindowProcedure::runClosingSteps(bool saving)
{
    if (m_closed)
        return;
    // Set before any step runs, so a close or destruction that arrives during these steps does not
    // start them again.
    m_closed = true;
    if (m_opened) {
        tearDown();
        if (saving && m_keepsPlace)
            WindowPlacement::UpdateWindow(procedureName(), placeWidget());
    }
    auto &registry = WindowRegistry::instance();
    if (m_guard == Guard::OneWindow)
        registry.blockMultiWindow(procedureName(), WindowRegistry::Closing, m_windowNumber, this);
    else
        registry.registerWindowThread(WindowRegistry::Closing, m_windowNumber, this);
    if (saving)
        m_fontScaling.reset();
    if (m_highlighter) {
        m_highlighter->Restore();
        delete m_highlighter;
        m_highlighter = nullptr;
    }
    m_resources.reset();
    if (m_nameRegistered) {
        ErrorManager::instance().popProcedure(procedureName());
        m_nameRegistered = false;
    }
    const bool wasOpened = m_opened;
    m_opened = false;
    // Enabled before the completion runs, so the completion can give the focus to one of the
    // caller's fields.
    if (m_call.caller)
        m_call.caller->setEnabled(true);
    if (wasOpened) {
        Q_EMIT procedureFinished(m_result.response);
        if (m_call.completion) {
            // Moved out and cleared before the call, so the completion runs at most once even if
            // it leads back here.
            Completion done = std::move(m_call.completion);
            m_call.completion = nullptr;
            done(m_result);
        }
        if (!closeAllFlag())
            handBackFocus();
    }
}
