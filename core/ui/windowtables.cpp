/*
 * Finds a window's table managers through its CoreWindowResources, passing on nullptr when there
 * are none.
 */
#include "core/ui/windowtables.h"

#include "core/corewindowresources.h"
#include "platform/ui/windowprocedure.h"

TableManagers *WindowTables::of(WindowProcedure &window)
{
    auto *res = window.resourcesAs<CoreWindowResources>();
    return res ? &res->tables() : nullptr;
}
