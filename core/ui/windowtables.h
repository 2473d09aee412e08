#pragma once

#include "core/tablemanagers.h"
#include "platform/errormanager.h"
#include "platform/table.h"

class WindowProcedure;

// The tables a window of the program reaches through its resources.
class WindowTables
{
public:
    WindowTables() = delete;

    // The window's table managers; nullptr outside the program's frame.
    static TableManagers *of(WindowProcedure &window);

    // The window's table of R; nullptr outside the program's frame, or with
    // the error shown when the table does not open.
    template <class R>
    static Table<R> *table(WindowProcedure &window);
};

template <class R>
Table<R> *WindowTables::table(WindowProcedure &window)
{
    TableManagers *tables = of(window);
    if (!tables)
        return nullptr;
    auto t = tables->table<R>();
    if (!t) {
        ErrorManager::instance().throwError(t.error());
        return nullptr;
    }
    return t.value();
}
