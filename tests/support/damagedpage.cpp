/*
 * Finds the root page of a table through SQLite, closes the database, then overwrites that page
 * with plain file I/O so that SQLite sees the damage only when it next reads the page.
 */
#include "support/damagedpage.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QFile>

bool damageTablePage(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    qint64 page = 0;
    qint64 pageSize = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Without this, a newer copy of the page left in the WAL could hide the damage done to the
        // main file.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                                   "WHERE name = ?1",
                               -1, &s, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) {
                page = sqlite3_column_int64(s, 0);
                pageSize = sqlite3_column_int64(s, 1);
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    EXPECT_GT(page, 1) << table;
    if (page <= 1 || pageSize <= 0)
        return false;
    QFile file(path);
    // Pages count from 1, so page 3 of 4096 bytes starts at byte 8192.
    const bool done = file.open(QIODevice::ReadWrite) && file.seek((page - 1) * pageSize)
                      && file.write(QByteArray(int(pageSize), '\x5a')) == pageSize;
    EXPECT_TRUE(done) << path.toStdString();
    return done;
}
