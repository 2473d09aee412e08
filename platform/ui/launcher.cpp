#include "launcher.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ui/contentfit.h"
#include "platform/ui/windowprocedure.h"

Launcher &Launcher::instance()
{
    static Launcher launcher;
    return launcher;
}

void Launcher::registerProcedure(const QString &name, Factory factory)
{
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
    WindowProcedure *window = (*it)(c);
    if (!window)
        return nullptr;
    if (!window->open()) {
        delete window;
        return nullptr;
    }
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    return window;
}

void Launcher::host(WindowProcedure *window)
{
    if (m_mdiArea && window->presentation() == WindowProcedure::Presentation::MdiChild) {
        // A window that set its own size keeps it inside its frame.
        const bool sized = window->testAttribute(Qt::WA_Resized);
        const QSize wanted = window->size();
        QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
        sub->setWindowIcon(window->windowIcon());
        sub->show();
        if (sized) {
            const QMargins m = sub->contentsMargins();
            sub->resize(wanted.grownBy(m).expandedTo(sub->minimumSizeHint()));
        }
        // All of its contents, inside the frame.
        ContentFit::growToContents(window);
        m_mdiArea->setActiveSubWindow(sub);
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (window->presentation() == WindowProcedure::Presentation::TopLevel && !window->parentWidget()) {
            if (QWidget *top = m_mdiArea ? m_mdiArea->window() : QApplication::activeWindow())
                window->setParent(top, Qt::Dialog);
        }
        window->show();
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
        QPointer<WindowProcedure> w = *it;
        if (!w)
            continue;
        if (QMdiSubWindow *sub = w->subWindow())
            sub->close();
        else
            w->close();
    }
    return openWindows().isEmpty();
}

void Launcher::reset()
{
    m_factories.clear();
    m_mdiArea = nullptr;
    m_windows.clear();
}
