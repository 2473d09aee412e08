#pragma once

#include <QApplication>

#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"
#include "platform/ui/windowregistry.h"

// A window test starts with nothing registered and nothing launched.
inline void resetWindows()
{
    WindowRegistry::instance().reset();
    Launcher::instance().reset();
    WindowProcedure::setCloseAllFlag(false);
}

// Closes every open window without asking, lets the deferred deletes run and
// forgets the windows, so that the next test starts clean.
inline void closeAllWindows()
{
    WindowProcedure::setCloseAllFlag(true);
    Launcher::instance().closeAll();
    QApplication::processEvents();
    WindowProcedure::setCloseAllFlag(false);
    Launcher::instance().reset();
}

// Deletes the open windows outright, with no close questions, and forgets them.
inline void deleteAllWindows()
{
    for (WindowProcedure *w : Launcher::instance().openWindows())
        delete w;
    Launcher::instance().reset();
}
