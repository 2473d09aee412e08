#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/result.h"

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection. Plain files are reached through `open`, which keeps
// one connection per file per OS thread (a second `open` of the same file on
// the same thread returns the same object while anyone holds it), in WAL
// mode, with the collation RUFOLD registered and the file's schema version
// checked and upgraded. Memory databases: `openMemory` (private to its
// holder) and `openShared` (one per process and name, reached by every
// thread).
//
// A Database belongs to the thread that opened it; use it on that thread only.
class Database
{
public:
    // The program's version of one data file and the steps that bring an older
    // file up to it. `upgrade(db, from)` turns version `from` into `from + 1`;
    // each step runs in a transaction of its own. A file newer than `version`
    // is refused.
    struct Schema
    {
        int version = 1;
        std::function<Result<void>(Database &db, int fromVersion)> upgrade;
    };

    // Declares the schema of the files named `fileName` ("vesk.dat": matched
    // against the last part of the path, case-insensitively). Files nobody
    // declared are at version 1. Call at start-up, before the first open.
    static void registerSchema(const QString &fileName, Schema schema);

    // The calling thread's connection to the file at `path` (made absolute),
    // created with its folder when missing. Errors: message 29 with the
    // runtime code of the cause (2, 5, 32, 36, 47, 90): a file the user may
    // not write is refused with code 5, another program's database (tables
    // but no schema stamp of ours) with code 47, both before anything is
    // written. The journal is WAL on a local disk and the rollback journal
    // on a network file system (NFS, SMB/CIFS).
    static Result<std::shared_ptr<Database>> open(const QString &path);
    // Whether `folder` is on a network file system. Tests force the answer
    // with setNetworkFileSystemForTests (nullopt: look again).
    static bool onNetworkFileSystem(const QString &folder);

    // Files found damaged in this run (a read that met a damaged page, or the
    // check at start): nothing writes into them any more (Transaction refuses
    // with code 36), so that what is left is not made worse.
    static void markDamaged(const QString &fileName);
    static bool isDamaged(const QString &fileName);
    // Runs SQLite's quick check on the file: code 36 when it is damaged.
    Result<void> quickCheck();
    static void setNetworkFileSystemForTests(std::optional<bool> network);
    // A fresh private ":memory:" database.
    static Result<std::shared_ptr<Database>> openMemory();
    // The calling thread's connection to the process-wide memory database
    // `name` ("BrwFMem"). The database lives until the process ends (or
    // dropShared), whoever holds a connection.
    static Result<std::shared_ptr<Database>> openShared(const QString &name);
    // Forgets a shared memory database (tests).
    static void dropShared(const QString &name);
    // The calling thread's connection to a memdb URI that another object keeps
    // alive (the owner-protected files). `displayName` names it in messages.
    static Result<std::shared_ptr<Database>> openUri(const QByteArray &uri, const QString &displayName,
                                                     std::shared_ptr<void> keepAlive = {});

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return m_db; }
    // The file's name for messages (%File): its path, or the memory name.
    const QString &fileName() const { return m_fileName; }
    bool isMemory() const { return m_memory; }

    // Runs SQL without parameters (DDL, pragmas). Errors with message 0.
    Result<void> exec(const char *sql);
    // A prepared statement from the connection's cache: reset and with its
    // bindings cleared when returned. nullptr with `error` set when the SQL
    // does not prepare.
    sqlite3_stmt *statement(const QByteArray &sql, Error *error = nullptr);

    // The busy time-out of this connection in milliseconds: how long a locked
    // file is waited for. 10 seconds unless set.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyMs; }

    // The schema version stored in the file.
    int schemaVersion() const;
    // Checks the stored schema version against the one declared for files
    // named `fileName`: stamps a new file, upgrades an older one step by step,
    // refuses a newer one (message 29, code 47). `open` does this itself.
    Result<void> applySchema(const QString &fileName);

    // True while a transaction is open on this connection.
    bool inTransaction() const;

    // Called after every committed write transaction (Transaction::commit):
    // an owner-protected file writes its encrypted image here.
    void setCommitHook(std::function<Result<void>()> hook) { m_commitHook = std::move(hook); }
    Result<void> runCommitHook();
    // Around every write transaction (Transaction): `before` runs ahead of
    // BEGIN with the lock time-out in milliseconds, and a failure there stops
    // the transaction; `after` runs once it ended, committed (after the commit
    // hook), rolled back or not begun. An owner-protected file takes its lock
    // across processes and brings its image up to date here.
    void setWriteHooks(std::function<Result<void>(int timeoutMs)> before, std::function<void()> after)
    {
        m_beforeWrite = std::move(before);
        m_afterWrite = std::move(after);
    }
    Result<void> runBeforeWriteHook(int timeoutMs);
    void runAfterWriteHook();

    // The error for an SQLite result code on this connection: the runtime code
    // (2, 5, 32, 35, 36, 40, 43, 47, 90), the message number given, %File and
    // %ErrorText filled.
    Error error(int sqliteCode, int messageNo = 0) const;
    static int runtimeCode(int sqliteCode);

private:
    Database(sqlite3 *db, QString fileName, bool memory);
    static Result<std::shared_ptr<Database>> make(const QByteArray &target, int flags, const QString &fileName,
                                                  bool memory);
    Result<void> checkOwnFile();
    Result<void> setJournalMode(bool wal);

    sqlite3 *m_db = nullptr;
    QString m_fileName;
    bool m_memory = false;
    int m_busyMs = 10000;
    // Prepared statements by SQL; a second one is made while the first is running.
    std::unordered_map<std::string, std::vector<sqlite3_stmt *>> m_statements;
    std::function<Result<void>()> m_commitHook;
    std::function<Result<void>(int)> m_beforeWrite;
    std::function<void()> m_afterWrite;
    std::shared_ptr<void> m_keepAlive;
};

// The collation RUFOLD over two UTF-8 texts: <0, 0, >0. Case of Latin and
// Cyrillic letters is folded; Ё sorts right after Е (ё as Ё); Latin before
// Cyrillic. Exposed for the tests and for in-memory sorts.
int ruFoldCompare(const char *a, int aLength, const char *b, int bLength);
int ruFoldCompare(const QString &a, const QString &b);
