/*
 * Opens a write transaction on construction and ends it once, by commit, rollback or destruction.
 * The before-write hook runs ahead of BEGIN IMMEDIATE; whichever way the transaction then ends,
 * the old busy time-out is restored and the after-write hook runs.
 */
#include "platform/transaction.h"

#include <sqlite3.h>

#include "platform/database.h"
#include "platform/runtimeerrors.h"

using namespace Qt::StringLiterals;

Transaction::Transaction(Database &db, int lockTimeoutSeconds) : m_db(db)
{
    if (db.inTransaction()) {
        // A joined object counts as started, so ok() holds and commit() reports success without
        // ending the outer transaction.
        m_joined = true;
        m_started = true;
        return;
    }
    if (!db.isMemory() && Database::isDamaged(db.fileName())) {
        m_error = Error(RuntimeError::FileCorrupt, 27, u"the file was found damaged"_s).arg(u"File"_s, db.fileName());
        return;
    }
    // If the hook fails, the time-out has not been changed yet, so there is nothing to restore.
    if (auto r = db.runBeforeWriteHook(lockTimeoutSeconds * 1000); !r) {
        m_error = r.error();
        m_error.messageNo = 27;
        return;
    }
    m_savedBusyMs = db.busyTimeout();
    db.setBusyTimeout(lockTimeoutSeconds * 1000);
    if (auto r = db.exec("BEGIN IMMEDIATE"); !r) {
        m_error = r.error();
        m_error.messageNo = 27;
        db.setBusyTimeout(m_savedBusyMs);
        db.runAfterWriteHook();
        return;
    }
    m_started = true;
}

Transaction::~Transaction()
{
    if (m_started && !m_done && !m_joined)
        rollback();
}

Result<void> Transaction::commit()
{
    if (!m_started)
        return m_error;
    if (m_joined || m_done)
        return {};
    auto r = m_db.exec("COMMIT");
    if (!r) {
        Error e = r.error();
        e.messageNo = 27;
        rollback();
        return e;
    }
    m_done = true;
    m_db.setBusyTimeout(m_savedBusyMs);
    auto saved = m_db.runCommitHook();
    m_db.runAfterWriteHook();
    return saved;
}

void Transaction::rollback()
{
    if (!m_started || m_done || m_joined)
        return;
    // Set first, so a later call or the destructor does nothing more.
    m_done = true;
    // A failed statement may have ended the transaction already.
    if (m_db.inTransaction())
        m_db.exec("ROLLBACK");
    m_db.setBusyTimeout(m_savedBusyMs);
    m_db.runAfterWriteHook();
}
