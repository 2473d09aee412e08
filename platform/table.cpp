/*
 * Checks and creates a table's schema when a Table opens, and turns failed writes into the errors
 * its callers report. createTable first compares the columns of an existing table with the
 * definition, and only then runs the create statements in one transaction. The other functions
 * build errors for Table's insert, update and remove and change nothing in the database.
 */
#include "platform/table.h"

using namespace Qt::StringLiterals;

namespace storage_detail {

namespace {

// An existing table must have the dictionary's columns, in its order: any
// other table of that name is not ours, and nothing is added to it (an index
// on a missing column would even be made, on a constant).
Result<void> checkColumns(Database &db, const TableDef &def)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT name FROM pragma_table_info(?1)", -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return db.error(sqlite3_errcode(db.handle()), 29);
    }
    sqlite3_bind_text(s, 1, def.innerName, -1, SQLITE_STATIC);
    std::vector<QByteArray> columns;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        return db.error(rc, 29);
    // No rows means the table does not exist yet, which is fine: createTable goes on to make it.
    if (columns.empty())
        return {};
    // The counts are compared first, so the loop never indexes past def.fields.
    bool same = columns.size() == def.fields.size();
    for (size_t i = 0; same && i < columns.size(); ++i)
        same = columns[i].compare(def.fields[i].name, Qt::CaseInsensitive) == 0;
    if (!same)
        return Error(RuntimeError::BadFileStructure, 29,
                     u"the table %1 has other columns than this program's"_s.arg(QString::fromUtf8(def.innerName)))
            .arg(u"File"_s, db.fileName());
    return {};
}

} // namespace

Result<void> createTable(Database &db, const TableSql &sql)
{
    if (auto r = checkColumns(db, sql.def()); !r)
        return r;
    Transaction tx(db, 10);
    if (!tx.ok()) {
        Error e = tx.error();
        e.messageNo = 29;
        return e;
    }
    // These run on every open, also when the table was found with matching columns, so each must
    // succeed if its object already exists.
    for (const QByteArray &statement : sql.createStatements()) {
        if (auto r = db.exec(statement.constData()); !r) {
            Error e = r.error();
            e.messageNo = 29;
            return e;
        }
    }
    return tx.commit();
}

Error writeError(Database &db, const TableSql &sql, int rc)
{
    Error e = db.error(rc);
    // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff gives
    // 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        const int key = sql.keyOfUniqueFailure(sqlite3_errmsg(db.handle()));
        // A unique failure that matches no key still counts as a duplicate, with SQLite's text for
        // the key name; other constraint failures keep the general error.
        if (key >= 0 || rc == SQLITE_CONSTRAINT_UNIQUE) {
            e.code = RuntimeError::DuplicateKey;
            e.messageNo = 15;
            e.arg(u"Message"_s, key >= 0 ? sql.keyName(key) : e.text);
            if (key >= 0)
                e.arg(u"Key"_s, sql.keyName(key));
        }
    }
    return e;
}

Error recordChanged(Database &db, bool deleted)
{
    Error e(RuntimeError::RecordChanged, deleted ? 9 : 7,
            deleted ? u"the record was removed by another user"_s : u"the record was changed by another user"_s);
    e.arg(u"File"_s, db.fileName());
    return e;
}

Error autoNumberFailed(Database &db, const Error &cause)
{
    // Insert passes the duplicate error of its last attempt; its code and text are kept under
    // message 38.
    Error e(cause.code ? cause.code : int(RuntimeError::DuplicateKey), 38, cause.text);
    e.arg(u"File"_s, db.fileName());
    return e;
}

} // namespace storage_detail
