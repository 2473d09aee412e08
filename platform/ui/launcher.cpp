/*
 * Creates windows from factories registered by name and remembers those that opened. A menu
 * command is turned into a ProcedureCall and takes the same path as a call from another window:
 * look up the factory, settle the opener, build, open, record. A failure on the way gives null.
 * The remembered windows are guarded pointers, so one destroyed elsewhere turns null and is
 * skipped. Hosting is a separate step that places a window in the MDI area or on its own,
 * depending on its presentation and on where its caller stands.
 */
#include "launcher.h"

#include <algorithm>

#include <QApplication>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include "platform/ui/contentfit.h"
#include "platform/ui/windowprocedure.h"

using namespace Qt::Literals::StringLiterals;

Launcher &Launcher::instance()
{
    static Launcher launcher;
    return launcher;
}

QIcon Launcher::iconFor(const QWidget *window)
{
    // A window that names no icon of its own shows the program's, never the
    // toolkit's logo.
    if (window->testAttribute(Qt::WA_SetWindowIcon))
        return window->windowIcon();
    const QIcon program = QApplication::windowIcon();
    if (!program.isNull())
        return program;
    static const QIcon own(u":/icons/orlam.svg"_s);
    return own;
}

void Launcher::registerProcedure(const QString &name, Factory factory)
{
    // A second registration under the same name replaces the first.
    m_factories.insert(name, std::move(factory));
}

bool Launcher::isRegistered(const QString &name) const
{
    return m_factories.contains(name);
}

QStringList Launcher::registeredNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

void Launcher::setMdiArea(QMdiArea *area)
{
    m_mdiArea = area;
}

QMdiArea *Launcher::mdiArea() const
{
    return m_mdiArea.data();
}

WindowProcedure *Launcher::start(const QString &name, const QStringList &params)
{
    ProcedureCall c;
    c.name = name;
    c.params = params;
    return call(std::move(c));
}

WindowProcedure *Launcher::call(ProcedureCall c)
{
    const auto it = m_factories.constFind(c.name);
    if (it == m_factories.constEnd())
        return nullptr;
    // Settled before the factory runs, since the factory receives the call. With no opener given,
    // the caller is taken, and without a caller the window the user is in, which may be null.
    if (!c.opener)
        c.opener = c.caller ? c.caller.data() : activeWindow();
    WindowProcedure *window = (*it)(c);
    if (!window)
        return nullptr;
    // A window that did not open is deleted here and does not get into m_windows.
    if (!window->open()) {
        delete window;
        return nullptr;
    }
    // Entries of destroyed windows are dropped here, so the list does not grow with each start.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    return window;
}

WindowProcedure *Launcher::activeWindow() const
{
    // Climbs from a widget through its parents to the nearest opened procedure window, so a
    // focused field leads to the form that holds it. A null start gives null.
    auto procedureOf = [](QWidget *w) -> WindowProcedure * {
        for (; w; w = w->parentWidget())
            if (auto *p = qobject_cast<WindowProcedure *>(w); p && p->isOpened())
                return p;
        return nullptr;
    };
    if (WindowProcedure *p = procedureOf(QApplication::focusWidget()))
        return p;
    QWidget *active = QApplication::activeWindow();
    if (WindowProcedure *p = procedureOf(active))
        return p;
    // The frame's sub-window counts only while the frame itself or no window at all is active.
    // With some other window in front the answer is null.
    if (m_mdiArea && (!active || active == m_mdiArea->window()))
        if (QMdiSubWindow *sub = m_mdiArea->activeSubWindow())
            return procedureOf(sub->widget());
    return nullptr;
}

void Launcher::host(WindowProcedure *window)
{
    // A picker called from a window of its own (a dialog outside the frame)
    // opens above that window, not inside the frame underneath it.
    WindowProcedure *caller = window->caller();
    QWidget *callerWindow = caller ? caller->window() : nullptr;
    // True when the caller lives in a window other than the frame, or when there is no frame.
    const bool callerOutside = callerWindow && (!m_mdiArea || callerWindow != m_mdiArea->window());
    if (m_mdiArea && window->presentation() == WindowProcedure::Presentation::MdiChild && !callerOutside) {
        // A window that set its own size keeps it inside its frame.
        const bool sized = window->testAttribute(Qt::WA_Resized);
        // Read before addSubWindow(), because the window's size changes once the sub-window lays
        // it out.
        const QSize wanted = window->size();
        QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
        sub->setWindowIcon(iconFor(window));
        sub->show();
        if (sized) {
            const QMargins m = sub->contentsMargins();
            // The frame is added round the wanted size: 400 x 300 with margins of 4 left, right
            // and below and 24 above gives a sub-window of 408 x 328.
            sub->resize(wanted.grownBy(m).expandedTo(sub->minimumSizeHint()));
        }
        // All of its contents, inside the frame.
        ContentFit::growToContents(window);
        m_mdiArea->setActiveSubWindow(sub);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!window->testAttribute(Qt::WA_SetWindowIcon))
            window->setWindowIcon(iconFor(window));
        if (!window->parentWidget() && (window->presentation() == WindowProcedure::Presentation::TopLevel || m_mdiArea)) {
            // Never the caller's child: the disabled caller would disable it too.
            QWidget *top = m_mdiArea ? m_mdiArea->window() : QApplication::activeWindow();
            // setParent() hides a widget, so this has to come before show().
            if (top && top != window && top != callerWindow)
                window->setParent(top, Qt::Dialog);
        }
        // Over the caller that waits for it (a place saved for the window
        // takes over after this).
        if (callerOutside && window->presentation() == WindowProcedure::Presentation::MdiChild) {
            QRect place(QPoint(), window->size());
            place.moveCenter(callerWindow->frameGeometry().center());
            if (QScreen *screen = callerWindow->screen()) {
                const QRect free = screen->availableGeometry();
                // Keeps the window on the caller's screen: with free running from 0 to 1919 and a
                // width of 600, left is at most 1319. For a window wider than the screen the inner
                // max() gives free.left(), as std::clamp needs an upper bound not below the lower
                // one.
                place.moveLeft(std::clamp(place.left(), free.left(), std::max(free.left(), free.right() - place.width())));
                place.moveTop(std::clamp(place.top(), free.top(), std::max(free.top(), free.bottom() - place.height())));
            }
            window->move(place.topLeft());
        }
        // The native window exists once the widget is shown; before that windowHandle() can be
        // null and the transient parent below would not be set.
        window->show();
        // Kept above its caller by the window manager.
        if (callerWindow && callerWindow != window->parentWidget())
            if (QWindow *handle = window->windowHandle())
                handle->setTransientParent(callerWindow->windowHandle());
        window->raise();
        window->activateWindow();
    }
}

QList<WindowProcedure *> Launcher::openWindows() const
{
    QList<WindowProcedure *> out;
    for (const auto &w : m_windows)
        if (w && w->isOpened())
            out.append(w.data());
    return out;
}

bool Launcher::closeAll()
{
    // Newest first, so a form closes before the list that called it.
    const QList<WindowProcedure *> windows = openWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        // Closing one window may destroy another in this copied list, so each is watched through a
        // guarded pointer.
        QPointer<WindowProcedure> w = *it;
        if (!w)
            continue;
        // A hosted window is closed through its sub-window, so that the frame round it goes too.
        if (QMdiSubWindow *sub = w->subWindow())
            sub->close();
        else
            w->close();
    }
    // A window that stays open makes the answer false, but the others have been asked all the
    // same.
    return openWindows().isEmpty();
}

void Launcher::reset()
{
    m_factories.clear();
    m_mdiArea = nullptr;
    m_windows.clear();
}
