#pragma once

#include <QList>

#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"

// The newest open window of a class, or null (window tests only).
template <class W>
W *openWindowOf()
{
    const QList<WindowProcedure *> open = Launcher::instance().openWindows();
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (auto *w = qobject_cast<W *>(*it))
            return w;
    return nullptr;
}
