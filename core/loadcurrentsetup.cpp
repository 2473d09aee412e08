/*
 * Finds the setting variant in use by trying the key first and the lowest row id second, and
 * clears the buffer when both fail.
 */
#include "core/loadcurrentsetup.h"

#include <sqlite3.h>

#include "core/setup.h"
#include "core/tablemanagers.h"
#include "platform/database.h"

namespace {

// The row id of the table's first record in its own record order; 0 when
// the table is empty or cannot be read.
qint64 firstRowId(Table<SetUp> &table)
{
    Database *db = table.database();
    if (!db)
        return 0;
    const QByteArray sql = "SELECT rowid FROM \"" + QByteArray(table.def().innerName) + "\" ORDER BY rowid LIMIT 1";
    sqlite3_stmt *s = db->statement(sql);
    if (!s)
        return 0;
    // The id is copied out before the reset, which ends the read and invalidates the row.
    const qint64 rowId = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return rowId;
}

} // namespace

void LoadCurrentSetup(Table<SetUp> &table, SetUp &buffer)
{
    buffer = SetUp{};
    // The buffer doubles as the key probe, with just CURRENTX set.
    buffer.CURRENTX = 1;
    if (table.isOpen()) {
        if (auto current = table.fetch(SetUp::BY_CURRENT, buffer)) {
            buffer = current->rec;
            return;
        }
        buffer = SetUp{};
        if (const qint64 rowId = firstRowId(table)) {
            if (auto first = table.fetchRow(rowId)) {
                buffer = first->rec;
                return;
            }
        }
    }
    // Reached with a closed or empty table or a failed read; it also removes any probe value left
    // in the buffer.
    buffer = SetUp{};
}

void LoadCurrentSetup(TableManagers &tables, SetUp &buffer)
{
    auto table = tables.table<SetUp>();
    if (!table) {
        buffer = SetUp{};
        return;
    }
    LoadCurrentSetup(*table.value(), buffer);
}
