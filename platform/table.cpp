#include "platform/table.h"

using namespace Qt::StringLiterals;

namespace storage_detail {

Result<void> createTable(Database &db, const TableSql &sql)
{
    Transaction tx(db, 10);
    if (!tx.ok()) {
        Error e = tx.error();
        e.messageNo = 29;
        return e;
    }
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
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        const int key = sql.keyOfUniqueFailure(sqlite3_errmsg(db.handle()));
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
    Error e(cause.code ? cause.code : int(RuntimeError::DuplicateKey), 38, cause.text);
    e.arg(u"File"_s, db.fileName());
    return e;
}

} // namespace storage_detail
