#pragma once

#include <functional>

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/procedurecall.h"

class QMdiArea;
class QMdiSubWindow;
class WindowProcedure;

// Starts window procedures by name. Each library registers its procedures
// with an explicit call from main (a static library's self-registering
// objects would be dropped by the linker). A command whose procedure is not
// registered is shown disabled by the frame.
class Launcher final
{
public:
    using Factory = std::function<WindowProcedure *(const ProcedureCall &)>;

    static Launcher &instance();

    void registerProcedure(const QString &name, Factory factory);
    bool isRegistered(const QString &name) const;
    QStringList registeredNames() const;

    // The frame's MDI area; without one (tests, start-up) windows open as
    // top-level windows.
    void setMdiArea(QMdiArea *area);
    QMdiArea *mdiArea() const;

    // Starts a procedure the way a menu command does: no caller, text
    // parameters only. Returns the window, or null when it did not open.
    WindowProcedure *start(const QString &name, const QStringList &params = {});

    // Starts a form or picker for a caller that waits for its answer.
    WindowProcedure *call(ProcedureCall call);

    // Shows an opened window inside the frame or on its own.
    void host(WindowProcedure *window);

    // The icon a hosted window shows: its own, else the program's.
    static QIcon iconFor(const QWidget *window);

    // The open window the user is in (its field has the focus, or it is the
    // active window or the frame's active sub-window), or null.
    WindowProcedure *activeWindow() const;

    // Windows currently open, oldest first.
    QList<WindowProcedure *> openWindows() const;

    // Asks every open window to close (they skip their questions when
    // WindowProcedure::closeAllFlag() is set). True when all have closed.
    bool closeAll();

    // For tests: forget registrations and the MDI area.
    void reset();

private:
    Launcher() = default;

    QHash<QString, Factory> m_factories;
    QPointer<QMdiArea> m_mdiArea;
    QList<QPointer<WindowProcedure>> m_windows;
};
