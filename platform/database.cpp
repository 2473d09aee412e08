/*
 * Opens SQLite connections, prepares them for the program and translates SQLite's result codes
 * into runtime errors. A file goes through open(): the thread's cache, the write permission check,
 * make(), the ownership check, the journal mode, the schema, and only then into the cache. Memory
 * databases skip the file checks and share make(). Connections are cached per thread without a
 * lock, while the declared schemas, the keepers of shared memory databases, the damaged file names
 * and the test override are process-wide and guarded by one mutex. Failures seen through error()
 * also record a corrupt file as damaged.
 */
#include "platform/database.h"

#include <map>

#include <sys/vfs.h>

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include "platform/runtimeerrors.h"
#include "platform/transaction.h"

using namespace Qt::StringLiterals;

namespace {

// --- collation RUFOLD --------------------------------------------------------

// Decodes one UTF-8 character; advances `p`. Malformed bytes stand for
// themselves, so a damaged text still sorts the same way every time.
inline char32_t nextChar(const unsigned char *&p, const unsigned char *end)
{
    // The first byte is consumed before anything is checked, so each call advances and the
    // caller's loop ends even on damaged text. Example: D0 90 gives cp 0x10 from the lead byte,
    // then (0x10 << 6) | 0x10 = 0x410, which is А.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    if ((c & 0xe0) == 0xc0) {
        extra = 1;
        cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        extra = 2;
        cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    // A sequence cut off by the end of the text yields its lead byte alone; reading on would pass
    // the buffer.
    if (end - p < extra)
        return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return c;
        cp = (cp << 6) | (p[i] & 0x3f);
    }
    // Moved only once all continuation bytes proved valid; after a failure the next call starts
    // right behind the lead byte.
    p += extra;
    return cp;
}

// The sort weight of a character: case folded, code point order (so Latin
// comes before Cyrillic), with ё/Ё placed between е and ж.
inline quint32 weight(char32_t cp)
{
    // Each range moves to its lower case: А 0x410 becomes 0x430, and Ё 0x401 becomes 0x451. An
    // index built with RUFOLD stores this order, so changing a weight means such indexes must be
    // rebuilt.
    if (cp >= U'A' && cp <= U'Z')
        cp += 0x20;
    else if (cp >= 0x0410 && cp <= 0x042f)   // А..Я
        cp += 0x20;
    else if (cp >= 0x0400 && cp <= 0x040f)   // Ѐ..Џ, Ё among them
        cp += 0x50;
    // Tested after folding, so Ё takes this branch too.
    if (cp == 0x0451)                       // ё: right after е
        return 0x0435u * 2 + 1;
    // Doubling leaves a free odd number between neighbours: е is 2154, ё takes 2155 and ж is 2156.
    return quint32(cp) * 2;
}

// SQLite passes lengths in bytes and the texts need not end in a zero byte, so the lengths must be
// carried through.
int ruFoldCollation(void *, int aLength, const void *a, int bLength, const void *b)
{
    return ruFoldCompare(static_cast<const char *>(a), aLength, static_cast<const char *>(b), bLength);
}

// --- registries --------------------------------------------------------------

QMutex &registryMutex()
{
    // Guards every process-wide registry here. It is not recursive: code holding it must not call
    // schemaFor, markDamaged, isDamaged or onNetworkFileSystem.
    static QMutex m;
    return m;
}

std::map<QString, Database::Schema> &schemas()
{
    static std::map<QString, Database::Schema> s;
    return s;
}

// Shared memory databases: the connection that keeps each alive.
std::map<QString, sqlite3 *> &sharedKeepers()
{
    static std::map<QString, sqlite3 *> s;
    return s;
}

// The calling thread's connections by path or URI.
std::map<QString, std::weak_ptr<Database>> &threadConnections()
{
    // Weak pointers, so the cache does not keep a connection open. An expired entry stays until
    // the same key is opened again and overwrites it.
    thread_local std::map<QString, std::weak_ptr<Database>> c;
    return c;
}

Database::Schema schemaFor(const QString &fileName)
{
    // Returns a copy, so the upgrade steps run later without the mutex held.
    QMutexLocker lock(&registryMutex());
    auto it = schemas().find(fileName.toLower());
    return it == schemas().end() ? Database::Schema{} : it->second;
}

QSet<QString> &damagedFiles()
{
    // Names are added and not removed, so a damaged mark lasts as long as the process.
    static QSet<QString> files;
    return files;
}

QByteArray sharedUri(const QString &name)
{
    // The memdb file system shares a database between connections of the process when its name
    // starts with a slash. Percent encoding keeps characters such as ? and # in the name from
    // being read as parts of the URI.
    return "file:/mervo-mem-" + name.toUtf8().toPercentEncoding() + "?vfs=memdb";
}

} // namespace

// Walks both texts one character at a time and lets the first pair of different weights decide.
// "Ель" and "ель" therefore compare equal, and ё against ж gives 2155 < 2156, so -1.
int ruFoldCompare(const char *a, int aLength, const char *b, int bLength)
{
    auto pa = reinterpret_cast<const unsigned char *>(a);
    auto pb = reinterpret_cast<const unsigned char *>(b);
    const auto ea = pa + aLength;
    const auto eb = pb + bLength;
    while (pa < ea && pb < eb) {
        // Plain ASCII that needs no folding compares byte for byte.
        const quint32 wa = weight(nextChar(pa, ea));
        const quint32 wb = weight(nextChar(pb, eb));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // All shared characters were equal, so the longer text sorts last: "ab" comes before "abc".
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

int ruFoldCompare(const QString &a, const QString &b)
{
    // Goes through UTF-8 so that sorts in memory use the very routine SQLite calls and agree with
    // ORDER BY.
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return ruFoldCompare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

void Database::registerSchema(const QString &fileName, Schema schema)
{
    QMutexLocker lock(&registryMutex());
    // Declaring the same name again replaces the earlier schema. The lower-case key must match the
    // one schemaFor builds.
    schemas()[fileName.toLower()] = std::move(schema);
}

Database::Database(sqlite3 *db, QString fileName, bool memory)
    : m_db(db), m_fileName(std::move(fileName)), m_memory(memory)
{
}

Database::~Database()
{
    // Statements go first: sqlite3_close_v2 leaves a connection with unfinished statements alive
    // until the last is finalized. m_keepAlive is released after this body, thus after the
    // connection has closed.
    for (auto &[sql, list] : m_statements)
        for (sqlite3_stmt *s : list)
            sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

Result<std::shared_ptr<Database>> Database::make(const QByteArray &target, int flags, const QString &fileName,
                                                 bool memory)
{
    sqlite3 *raw = nullptr;
    // NOMUTEX drops SQLite's own locking of the connection, which is why one must not be used by
    // two threads at once.
    const int rc = sqlite3_open_v2(target.constData(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails, and the message lives in it,
        // so the text is copied before the close below.
        Error e(runtimeCode(rc), 29, raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc)));
        // SQLITE_CANTOPEN does not tell a missing file from a forbidden one; whether the file
        // exists decides. A memory name is no path, so it is left out.
        if (rc == SQLITE_CANTOPEN && !memory)
            e.code = QFileInfo::exists(fileName) ? RuntimeError::AccessDenied : RuntimeError::NoFileError;
        e.arg(u"File"_s, fileName);
        sqlite3_close_v2(raw);
        return e;
    }
    // Needed by runtimeCode, which tells a duplicate key from other constraint failures by the
    // extended code.
    sqlite3_extended_result_codes(raw, 1);
    std::shared_ptr<Database> db(new Database(raw, fileName, memory));
    db->setBusyTimeout(10000);
    // A collation belongs to one connection, so each new one registers it; SQL naming RUFOLD would
    // not prepare otherwise.
    sqlite3_create_collation_v2(raw, "RUFOLD", SQLITE_UTF8, nullptr, &ruFoldCollation, nullptr);
    return db;
}

Result<std::shared_ptr<Database>> Database::open(const QString &path)
{
    // The cache key, so a relative and an absolute spelling of one path reach the same connection.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    auto &cache = threadConnections();
    if (auto it = cache.find(absolute); it != cache.end())
        if (auto db = it->second.lock())
            return db;
    // A file the user may not write is refused before SQLite opens it: it
    // would start read-only, fail at every later write and leave side files
    // that block the next open.
    const QFileInfo info(absolute);
    // A file without its write permission counts as read-only even for an
    // administrator, whom the system would let write it.
    if (info.exists() && (!info.isFile() || !info.isWritable() || !(info.permissions() & QFile::WriteOwner)))
        return Error(RuntimeError::AccessDenied, 29, u"the file may not be written"_s).arg(u"File"_s, absolute);
    // SQLite creates a missing file but not its folder. A failure here is not tested; it shows up
    // when the file is opened.
    QDir().mkpath(info.absolutePath());
    auto db = make(QFile::encodeName(absolute), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, absolute, false);
    if (!db)
        return db;
    // Nothing is written into a file that is not ours: a database with
    // tables but without our schema stamp is another program's. The read
    // also refuses a file that is no database at all.
    if (auto ours = db.value()->checkOwnFile(); !ours)
        return ours.error();
    // Comes after the ownership check because switching to WAL writes into the file.
    if (auto r = db.value()->setJournalMode(!onNetworkFileSystem(info.absolutePath())); !r)
        return r.error();
    if (auto r = db.value()->applySchema(info.fileName()); !r)
        return r.error();
    // Cached last, so a connection that failed any step is closed on return and not handed out by
    // a later open.
    cache[absolute] = db.value();
    return db;
}

Result<void> Database::checkOwnFile()
{
    sqlite3_stmt *s = nullptr;
    // Both numbers come from one read: all schema entries, and the stamp table among them. An
    // empty or new file gives 0 and 0 and passes; 5 and 0 is refused; 5 and 1 is ours.
    int rc = sqlite3_prepare_v2(m_db,
                                "SELECT count(*), count(CASE WHEN type = 'table' AND name = '_mervo_schema' THEN 1 END) "
                                "FROM sqlite_schema",
                                -1, &s, nullptr);
    int entries = 0;
    int stamps = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            entries = sqlite3_column_int(s, 0);
            stamps = sqlite3_column_int(s, 1);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) {
        Error e = error(rc, 29);
        // A result code that maps to 0, such as SQLITE_DONE, would otherwise leave an error that
        // carries no cause.
        if (!e.code)
            e.code = RuntimeError::BadFileStructure;
        return e;
    }
    if (entries > 0 && stamps == 0)
        return Error(RuntimeError::BadFileStructure, 29, u"the file holds tables of another program"_s)
            .arg(u"File"_s, m_fileName);
    return {};
}

Result<void> Database::setJournalMode(bool wal)
{
    // WAL on the local disk; its shared memory does not work across machines,
    // so a file on a network share keeps the rollback journal. Changing the
    // mode needs the file to itself: a copy opening the same file at this
    // moment makes SQLite give up at once whatever the busy time-out, so the
    // attempt is repeated for as long as that time-out.
    const char *sql = wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto r = exec(sql);
        if (r) {
            // With WAL, NORMAL syncs at checkpoints instead of at every commit: a power cut can
            // lose the latest commits but does not corrupt the file. The setting is not stored in
            // the file, so each connection repeats it.
            if (wal)
                exec("PRAGMA synchronous=NORMAL");
            return {};
        }
        // Only a locked file is worth another try; other errors end the loop at once. With the
        // default 10000 ms and a 20 ms pause that is at most about 500 attempts.
        if (r.error().code != RuntimeError::FileLocked || waited.elapsed() >= m_busyMs) {
            Error e = r.error();
            e.messageNo = 29;
            return e;
        }
        QThread::msleep(20);
    }
}

namespace {

std::optional<bool> &networkOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

void Database::setNetworkFileSystemForTests(std::optional<bool> network)
{
    QMutexLocker lock(&registryMutex());
    networkOverride() = network;
}

bool Database::onNetworkFileSystem(const QString &folder)
{
    {
        // The inner block releases the mutex before statfs, which can wait on a slow network
        // folder.
        QMutexLocker lock(&registryMutex());
        if (networkOverride())
            return *networkOverride();
    }
    struct statfs fs{};
    // A folder that cannot be examined counts as local, so its file gets WAL.
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    // f_type may be a signed type; the cast lets the constants with the top bit set compare equal
    // where it is 32 bits wide.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:        // NFS
    case 0x517BUL:        // SMB
    case 0xFF534D42UL:    // CIFS
    case 0xFE534D42UL:    // SMB2
        return true;
    default:
        return false;
    }
}

Result<std::shared_ptr<Database>> Database::openMemory()
{
    // Not cached: each call makes a separate database, and no schema is applied to it.
    return make(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, u":memory:"_s, true);
}

Result<std::shared_ptr<Database>> Database::openShared(const QString &name)
{
    const QByteArray uri = sharedUri(name);
    {
        // The lookup and the insertion happen under one lock, so two threads asking for the same
        // name cannot both create a keeper.
        QMutexLocker lock(&registryMutex());
        auto &keepers = sharedKeepers();
        if (keepers.find(name) == keepers.end()) {
            sqlite3 *keeper = nullptr;
            const int rc = sqlite3_open_v2(uri.constData(), &keeper,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
            if (rc != SQLITE_OK) {
                // A failed open may still have allocated a handle that has to be released.
                sqlite3_close_v2(keeper);
                return Error(runtimeCode(rc), 29, QString::fromUtf8(sqlite3_errstr(rc))).arg(u"File"_s, name);
            }
            // The keeper runs no queries; being open is its purpose, as a memdb database vanishes
            // with its last connection.
            keepers[name] = keeper;
        }
    }
    return openUri(uri, name);
}

void Database::dropShared(const QString &name)
{
    QMutexLocker lock(&registryMutex());
    auto &keepers = sharedKeepers();
    if (auto it = keepers.find(name); it != keepers.end()) {
        // Gives up only the keeper's hold: connections still open go on using the database.
        sqlite3_close_v2(it->second);
        keepers.erase(it);
    }
}

Result<std::shared_ptr<Database>> Database::openUri(const QByteArray &uri, const QString &displayName,
                                                    std::shared_ptr<void> keepAlive)
{
    // Shares the cache with file paths without clashing, since an absolute path begins with a
    // slash and these URIs with "file:".
    const QString key = QString::fromUtf8(uri);
    auto &cache = threadConnections();
    if (auto it = cache.find(key); it != cache.end())
        if (auto db = it->second.lock())
            return db;
    // Neither the ownership check nor applySchema runs on this route; a caller that wants a schema
    // version applies it itself.
    auto db = make(uri, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, displayName, true);
    if (!db)
        return db;
    // Stored only in a newly made connection; one found in the cache keeps what it was made with.
    db.value()->m_keepAlive = std::move(keepAlive);
    cache[key] = db.value();
    return db;
}

Result<void> Database::applySchema(const QString &fileName)
{
    const Schema schema = schemaFor(fileName);
    auto fail = [&](Error e) {
        e.messageNo = 29;
        return e;
    };
    // 0 means there is no stamp yet: the table is missing or empty.
    int stored = schemaVersion();
    if (stored == 0) {
        Transaction tx(*this, 10);
        if (!tx.ok())
            return fail(tx.error());
        if (auto r = exec("CREATE TABLE IF NOT EXISTS _mervo_schema(version INTEGER NOT NULL)"); !r)
            return fail(r.error());
        // Read again inside the transaction, because another connection may have stamped the file
        // since the first look; a second row must not be added.
        stored = schemaVersion();
        if (stored == 0) {
            // A new file gets the declared version directly, so no upgrade step runs on it: with
            // version 3 declared it is stamped 3 and the loop below does nothing. The statement
            // belongs to the cache, so it is reset and not finalized.
            sqlite3_stmt *s = statement("INSERT INTO _mervo_schema(version) VALUES(?1)");
            sqlite3_bind_int(s, 1, schema.version);
            const int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE)
                return fail(error(rc));
            stored = schema.version;
        }
        if (auto r = tx.commit(); !r)
            return fail(r.error());
    }
    // Tested before any upgrade step, so a newer file's tables are left as they are.
    if (stored > schema.version)
        return Error(RuntimeError::BadFileStructure, 29,
                     u"the file is of version %1, newer than this program's %2"_s.arg(stored).arg(schema.version))
            .arg(u"File"_s, m_fileName)
            .arg(u"ErrorText"_s, u"файл создан более новой версией программы"_s);
    // From stored 1 to declared 3: upgrade(1) and stamp 2, commit, then upgrade(2) and stamp 3,
    // commit. If the second step fails, the file stays at 2 and the next open resumes there.
    for (int from = stored; from < schema.version; ++from) {
        Transaction tx(*this, 10);
        if (!tx.ok())
            return fail(tx.error());
        if (schema.upgrade)
            if (auto r = schema.upgrade(*this, from); !r)
                return fail(r.error());
        // The stamp is written in the same transaction as the step it records, so the two are
        // committed together.
        sqlite3_stmt *s = statement("UPDATE _mervo_schema SET version = ?1");
        sqlite3_bind_int(s, 1, from + 1);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            return fail(error(rc));
        if (auto r = tx.commit(); !r)
            return fail(r.error());
    }
    return {};
}

int Database::schemaVersion() const
{
    sqlite3_stmt *s = nullptr;
    // A failure to prepare is read as "no stamp", which is how a file without the table is
    // recognized.
    if (sqlite3_prepare_v2(m_db, "SELECT max(version) FROM _mervo_schema", -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return 0;
    }
    int v = 0;
    // max() over an empty table yields one row holding NULL, and SQLite reads NULL as the integer
    // 0.
    if (sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return v;
}

Result<void> Database::exec(const char *sql)
{
    char *message = nullptr;
    // May hold several statements; SQLite stops at the first that fails, and those before it have
    // already run.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return {};
    Error e = error(rc);
    // The message was allocated by SQLite and must go back through sqlite3_free.
    if (message) {
        e.text = QString::fromUtf8(message);
        sqlite3_free(message);
    }
    return e;
}

sqlite3_stmt *Database::statement(const QByteArray &sql, Error *errorOut)
{
    // The exact SQL text is the key, so values belong in parameters: text with values pasted in
    // would add a new entry each time.
    auto &list = m_statements[std::string(sql.constData(), size_t(sql.size()))];
    for (sqlite3_stmt *s : list)
        if (!sqlite3_stmt_busy(s))
            return s;
    sqlite3_stmt *s = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        if (errorOut) {
            *errorOut = error(rc);
            errorOut->text = QString::fromUtf8(sqlite3_errmsg(m_db)) + u": "_s + QString::fromUtf8(sql);
        }
        return nullptr;
    }
    // The connection owns the statement from here on and finalizes it in the destructor; callers
    // must not.
    list.push_back(s);
    return s;
}

void Database::setBusyTimeout(int ms)
{
    // Kept besides SQLite's own setting because setJournalMode measures its retries against it.
    m_busyMs = ms;
    sqlite3_busy_timeout(m_db, ms);
}

bool Database::inTransaction() const
{
    // Asked of SQLite rather than tracked in a flag, since some errors make SQLite roll back by
    // itself.
    return sqlite3_get_autocommit(m_db) == 0;
}

Result<void> Database::runCommitHook()
{
    // A hook that is not set counts as success, so databases without hooks need no special case.
    if (m_commitHook)
        return m_commitHook();
    return {};
}

Result<void> Database::runBeforeWriteHook(int timeoutMs)
{
    if (m_beforeWrite)
        return m_beforeWrite(timeoutMs);
    return {};
}

void Database::runAfterWriteHook()
{
    if (m_afterWrite)
        m_afterWrite();
}

int Database::runtimeCode(int sqliteCode)
{
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, reduces to 5, SQLITE_BUSY.
    switch (sqliteCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return 0;
    case SQLITE_CANTOPEN:
        return RuntimeError::NoFileError;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return RuntimeError::AccessDenied;
    case SQLITE_BUSY:
        return RuntimeError::FileLocked;
    case SQLITE_LOCKED:
        return RuntimeError::RecordLocked;
    case SQLITE_NOTFOUND:
        return RuntimeError::RecordNotFound;
    case SQLITE_CORRUPT:
        return RuntimeError::FileCorrupt;
    case SQLITE_NOTADB:
        return RuntimeError::BadFileStructure;
    case SQLITE_NOMEM:
        return RuntimeError::NotEnoughMemory;
    case SQLITE_CONSTRAINT:
        // Needs the full code: SQLITE_CONSTRAINT_UNIQUE is 2067, while its low byte 19 is common
        // to all constraint failures, NOT NULL among them.
        if (sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY)
            return RuntimeError::DuplicateKey;
        return RuntimeError::DriverError;
    default:
        return RuntimeError::DriverError;
    }
}

void Database::markDamaged(const QString &fileName)
{
    QMutexLocker lock(&registryMutex());
    // Names are compared exactly as given, so the name must be spelled as fileName() returns it.
    damagedFiles().insert(fileName);
}

bool Database::isDamaged(const QString &fileName)
{
    QMutexLocker lock(&registryMutex());
    return damagedFiles().contains(fileName);
}

Result<void> Database::quickCheck()
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &s, nullptr);
    QString first;
    if (rc == SQLITE_OK) {
        // Only the first row is read: it is "ok" for a sound file and otherwise describes the
        // first problem found.
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK)
        return error(rc, 26);
    if (first != u"ok") {
        // Memory databases are not recorded, as their display names are not files.
        if (!m_memory)
            markDamaged(m_fileName);
        return Error(RuntimeError::FileCorrupt, 26, first).arg(u"File"_s, m_fileName);
    }
    return {};
}

Error Database::error(int sqliteCode, int messageNo) const
{
    // Recording happens here so that any operation reporting through error() marks the file.
    // Masking catches extended codes too: 267 & 0xff is 11, SQLITE_CORRUPT.
    if (!m_memory && ((sqliteCode & 0xff) == SQLITE_CORRUPT || (sqliteCode & 0xff) == SQLITE_NOTADB))
        markDamaged(m_fileName);
    Error e(runtimeCode(sqliteCode), messageNo, QString::fromUtf8(sqlite3_errmsg(m_db)));
    // sqlite3_errmsg describes the latest call on the connection. When that call's code differs
    // from the one given, its text belongs to another event, and the general text for the code is
    // used.
    if (e.text.isEmpty() || (sqliteCode & 0xff) != (sqlite3_errcode(m_db) & 0xff))
        e.text = QString::fromUtf8(sqlite3_errstr(sqliteCode));
    e.arg(u"File"_s, m_fileName);
    return e;
}
