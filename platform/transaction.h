#pragma once

#include "platform/result.h"

class Database;

// A write transaction: BEGIN IMMEDIATE, waiting up to the lock time-out for
// other writers; rolled back on destruction unless committed. Never keep one
// across a dialog or an event loop.
//
//   Transaction tx(db, 5);
//   if (!tx.ok()) return tx.error();      // message 27, code 32 when locked
//   ... writes ...
//   return tx.commit();
//
// Nested use on a connection that already has a transaction open joins it:
// the inner object neither begins nor commits (the outer one does).
class Transaction
{
public:
    Transaction(Database &db, int lockTimeoutSeconds);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return m_started; }
    // Why the transaction did not start (message 27).
    const Error &error() const { return m_error; }
    // True when this object joined a transaction already open.
    bool joined() const { return m_joined; }

    // Commits (and writes an owner-protected file's image). On failure the
    // transaction is rolled back: message 27.
    Result<void> commit();
    void rollback();

private:
    Database &m_db;
    int m_savedBusyMs = 0;
    bool m_started = false;
    bool m_joined = false;
    bool m_done = false;
    Error m_error;
};
