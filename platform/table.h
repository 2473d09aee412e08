#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include "platform/database.h"
#include "platform/result.h"
#include "platform/runtimeerrors.h"
#include "platform/tabledef.h"
#include "platform/tablesql.h"
#include "platform/transaction.h"

// A record as stored: its row identity in the file and its fields. The row id
// tells duplicates of a key apart and is what update and remove address.
template <class R>
struct TableRow
{
    qint64 rowId = 0;
    R rec;
};

// A key-ordered read. Components are compared in key order: a descending
// component counts down, text components of a case-folded key fold case.
// `from`, `lower` and `upper` take their values from the key's leading
// components in the given records.
template <class R>
struct KeyRead
{
    int key = 0;                       // index into TableDef::keys
    bool backwards = false;            // from the end of the key towards its start
    // Start strictly after this row in the direction of reading (a row window
    // continues from its last row, or before its first going backwards).
    const TableRow<R> *after = nullptr;
    // Or start at the located value: the first row whose leading `fromParts`
    // components are at or past these (at or before them going backwards).
    const R *from = nullptr;
    int fromParts = 0;
    // Bounds on the leading components: only rows with lower <= leading
    // components <= upper, in key order.
    const R *lower = nullptr;
    int lowerParts = 0;
    const R *upper = nullptr;
    int upperParts = 0;
    int limit = 0;                     // rows to return (those the filter passes); 0 all
    std::function<bool(const R &)> filter = {};   // rows it refuses are skipped
};

namespace storage_detail {

// The bytes of a text as stored: cut to the capacity and right-trimmed.
inline qsizetype storedLength(const QString &text, int capacity)
{
    qsizetype n = text.size();
    const QChar *d = text.constData();
    if (capacity > 0 && n > capacity) {
        n = capacity;
        if (n > 0 && d[n - 1].isHighSurrogate())
            --n;
    }
    while (n > 0 && d[n - 1] == u' ')
        --n;
    return n;
}

inline void bindText(sqlite3_stmt *s, int index, const QString &text, int capacity)
{
    static const char16_t empty[1] = {0};
    const qsizetype n = storedLength(text, capacity);
    const void *data = n > 0 ? static_cast<const void *>(text.constData()) : static_cast<const void *>(empty);
    sqlite3_bind_text16(s, index, data, int(n * 2), SQLITE_STATIC);
}

inline void bindBlob(sqlite3_stmt *s, int index, const QByteArray &bytes, int capacity)
{
    static const char empty[1] = {0};
    qsizetype n = bytes.size();
    if (capacity > 0 && n > capacity)
        n = capacity;
    sqlite3_bind_blob(s, index, n > 0 ? bytes.constData() : empty, int(n), SQLITE_STATIC);
}

template <class T>
inline void bindValue(sqlite3_stmt *s, int index, const T &v, int capacity)
{
    if constexpr (std::is_same_v<T, QString>)
        bindText(s, index, v, capacity);
    else if constexpr (std::is_same_v<T, QByteArray>)
        bindBlob(s, index, v, capacity);
    else if constexpr (std::is_floating_point_v<T>)
        sqlite3_bind_double(s, index, double(v));
    else {
        static_assert(std::is_integral_v<T>, "a record member of an unknown type");
        sqlite3_bind_int64(s, index, qint64(v));
    }
}

template <class T>
inline void readValue(sqlite3_stmt *s, int column, T &v)
{
    if constexpr (std::is_same_v<T, QString>) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        const int n = sqlite3_column_bytes(s, column);
        if (n == 0)
            v.clear();
        else
            v = QString::fromUtf8(p, n);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(s, column));
        const int n = sqlite3_column_bytes(s, column);
        v = n > 0 ? QByteArray(p, n) : QByteArray();
    } else if constexpr (std::is_floating_point_v<T>) {
        v = T(sqlite3_column_double(s, column));
    } else {
        v = T(sqlite3_column_int64(s, column));
    }
}

// Resets a statement when the scope ends, so a cached statement is never left
// running (and holding a read lock) after an early return.
class StatementScope
{
public:
    explicit StatementScope(sqlite3_stmt *s) : m_s(s) {}
    ~StatementScope() { sqlite3_reset(m_s); }
    StatementScope(const StatementScope &) = delete;
    StatementScope &operator=(const StatementScope &) = delete;

private:
    sqlite3_stmt *m_s;
};

// Creates the table and its indexes, gives the error of a write.
Result<void> createTable(Database &db, const TableSql &sql);
Error writeError(Database &db, const TableSql &sql, int rc);
Error recordChanged(Database &db, bool deleted);
Error autoNumberFailed(Database &db, const Error &cause);

} // namespace storage_detail

// The file manager of one table in one window context: opens (and creates)
// the table, reads it in key order, inserts with auto-numbering, updates with
// the "changed elsewhere" check and removes. Use it on the thread that opened
// it. Errors carry the error manager's message numbers: 15 duplicate key,
// 7/9 changed or removed elsewhere, 27 transaction, 29 cannot open, 38
// auto-numbering; runtime code 35 when a fetch finds nothing.
template <class R>
class Table
{
public:
    explicit Table(const TableDef &def = R::table()) : m_sql(def) {}

    // Opens the table in the file at `path` through the thread's connection,
    // creating the file, the table and its indexes when missing.
    Result<void> open(const QString &path)
    {
        auto db = Database::open(path);
        if (!db)
            return db.error();
        return open(db.value());
    }
    // Opens the table in a database already open (memory, protected file).
    Result<void> open(std::shared_ptr<Database> db)
    {
        close();
        if (auto r = storage_detail::createTable(*db, m_sql); !r)
            return r;
        m_db = std::move(db);
        return {};
    }
    void close()
    {
        m_statements.clear();
        m_db.reset();
    }
    bool isOpen() const { return bool(m_db); }
    Database *database() const { return m_db.get(); }
    const std::shared_ptr<Database> &sharedDatabase() const { return m_db; }
    const TableDef &def() const { return m_sql.def(); }
    const TableSql &sql() const { return m_sql; }

    // How long a write waits for another writer (the lock recovery time).
    void setLockTimeout(int seconds) { m_lockSeconds = seconds; }
    int lockTimeout() const { return m_lockSeconds; }

    // --- reading -------------------------------------------------------------

    // The first row in key order whose components all equal the probe's.
    // Error code 35 (message 0) when there is none.
    Result<TableRow<R>> fetch(int key, const R &probe)
    {
        if (!m_db)
            return notOpen();
        sqlite3_stmt *s = cached(-1 - key, [&] { return m_sql.selectByKey(key); });
        if (!s)
            return m_lastError;
        storage_detail::StatementScope scope(s);
        bindKey(s, key, probe, int(def().keys[size_t(key)].parts.size()), 1);
        return stepOne(s);
    }
    // The row with this row id; code 35 when it is gone.
    Result<TableRow<R>> fetchRow(qint64 rowId)
    {
        if (!m_db)
            return notOpen();
        sqlite3_stmt *s = cached(-1000, [&] { return m_sql.selectByRowId(); });
        if (!s)
            return m_lastError;
        storage_detail::StatementScope scope(s);
        sqlite3_bind_int64(s, 1, rowId);
        return stepOne(s);
    }

    // Calls `f(const TableRow<R> &)` for each row of the read in order; `f`
    // returns false to stop. `limit` counts the rows passed to `f`.
    template <class F>
    Result<void> forEach(const KeyRead<R> &read, F &&f)
    {
        if (!m_db)
            return notOpen();
        TableSql::ReadShape shape;
        shape.key = read.key;
        shape.backwards = read.backwards;
        shape.after = read.after != nullptr;
        shape.fromParts = read.after ? 0 : (read.from ? read.fromParts : 0);
        shape.lowerParts = read.lower ? read.lowerParts : 0;
        shape.upperParts = read.upper ? read.upperParts : 0;
        shape.limit = read.limit > 0 && !read.filter;
        sqlite3_stmt *s = cached(shape.code(), [&] { return m_sql.select(shape); });
        if (!s)
            return m_lastError;
        storage_detail::StatementScope scope(s);
        const int parts = int(def().keys[size_t(read.key)].parts.size());
        if (read.after) {
            bindKey(s, read.key, read.after->rec, parts, TableSql::AfterBase);
            sqlite3_bind_int64(s, TableSql::AfterBase + parts, read.after->rowId);
        }
        if (shape.fromParts)
            bindKey(s, read.key, *read.from, shape.fromParts, TableSql::FromBase);
        if (shape.lowerParts)
            bindKey(s, read.key, *read.lower, shape.lowerParts, TableSql::LowerBase);
        if (shape.upperParts)
            bindKey(s, read.key, *read.upper, shape.upperParts, TableSql::UpperBase);
        if (shape.limit)
            sqlite3_bind_int(s, TableSql::LimitParam, read.limit);
        TableRow<R> row;
        int count = 0;
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE)
                return {};
            if (rc != SQLITE_ROW)
                return m_db->error(rc);
            readRow(s, row);
            if (read.filter && !read.filter(row.rec))
                continue;
            if (!f(std::as_const(row)))
                return {};
            if (read.limit > 0 && ++count >= read.limit)
                return {};
        }
    }

    // The rows of a read, in reading order (a row window: set `after` and
    // `limit`, or `backwards` for the rows before a position).
    Result<std::vector<TableRow<R>>> read(const KeyRead<R> &read)
    {
        std::vector<TableRow<R>> rows;
        if (read.limit > 0)
            rows.reserve(size_t(read.limit));
        auto r = forEach(read, [&](const TableRow<R> &row) {
            rows.push_back(row);
            return true;
        });
        if (!r)
            return r.error();
        return rows;
    }

    // The first or last row in key order; nullopt in an empty key.
    Result<std::optional<TableRow<R>>> first(int key) { return one(KeyRead<R>{.key = key}); }
    Result<std::optional<TableRow<R>>> last(int key) { return one(KeyRead<R>{.key = key, .backwards = true}); }
    // The row after or before `row` in key order.
    Result<std::optional<TableRow<R>>> next(int key, const TableRow<R> &row)
    {
        return one(KeyRead<R>{.key = key, .after = &row});
    }
    Result<std::optional<TableRow<R>>> previous(int key, const TableRow<R> &row)
    {
        return one(KeyRead<R>{.key = key, .backwards = true, .after = &row});
    }
    // The first row at or past the located value of the leading `parts`
    // components (all components when parts is 0).
    Result<std::optional<TableRow<R>>> locate(int key, const R &value, int parts = 0)
    {
        if (parts <= 0)
            parts = int(def().keys[size_t(key)].parts.size());
        return one(KeyRead<R>{.key = key, .from = &value, .fromParts = parts});
    }

    // Where a row stands in a key, from 0 (first) to 1 (last), estimated from
    // its first component between the key's least and greatest: for a scroll
    // bar, without counting rows.
    Result<double> approximatePosition(int key, const R &rec)
    {
        if (!m_db)
            return notOpen();
        sqlite3_stmt *s = cached(-2000 - key, [&] { return m_sql.minMaxFirst(key); });
        if (!s)
            return m_lastError;
        storage_detail::StatementScope scope(s);
        bindKey(s, key, rec, 1, 1);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW)
            return m_db->error(rc);
        return positionOf(s, key);
    }

    // --- writing -------------------------------------------------------------

    // The number insert would give the numbered component of `key` now (for a
    // form that shows it before the record is saved).
    Result<qint64> nextNumber(int key, const R &rec)
    {
        if (!m_db)
            return notOpen();
        return number(key, rec);
    }

    // Adds the record. Each auto-numbered key whose numbered component is 0
    // gets the next number inside the insert's transaction; `rec` is given
    // the numbers and the stored form of its texts. Returns the row id.
    Result<qint64> insert(R &rec)
    {
        if (!m_db)
            return notOpen();
        normalize(rec);
        Transaction tx(*m_db, m_lockSeconds);
        if (!tx.ok())
            return tx.error();
        const TableDef &d = def();
        // The numbered members, to renumber on a retry.
        std::vector<int> numbered;
        for (size_t k = 0; k < d.keys.size(); ++k) {
            const KeyDef &key = d.keys[k];
            if (key.autoNumber <= 0 || size_t(key.autoNumber) > key.parts.size())
                continue;
            const int field = key.parts[size_t(key.autoNumber - 1)].field;
            if (integerField(rec, field) == 0)
                numbered.push_back(int(k));
        }
        Error lastDuplicate;
        for (int attempt = 0; attempt < 3; ++attempt) {
            for (int k : numbered) {
                auto n = number(k, rec);
                if (!n)
                    return n.error();
                setIntegerField(rec, numberedField(k), n.value());
            }
            sqlite3_stmt *s = cached(-3000, [&] { return m_sql.insert(); });
            if (!s)
                return m_lastError;
            int rc;
            {
                storage_detail::StatementScope scope(s);
                bindAll(s, rec, 1);
                rc = sqlite3_step(s);
            }
            if (rc == SQLITE_DONE) {
                const qint64 rowId = sqlite3_last_insert_rowid(m_db->handle());
                // Every number stored in a never-reuse key raises its mark,
                // a typed one too: deleting it must not free it for later.
                for (size_t k = 0; k < def().keys.size(); ++k) {
                    const KeyDef &key = def().keys[k];
                    if (key.keepHighWater && key.autoNumber > 0
                        && size_t(key.autoNumber) <= key.parts.size())
                        if (auto r = raiseHighWater(int(k), rec); !r)
                            return r.error();
                }
                if (auto r = tx.commit(); !r)
                    return r.error();
                return rowId;
            }
            Error e = storage_detail::writeError(*m_db, m_sql, rc);
            const int violated = (rc & 0xff) == SQLITE_CONSTRAINT
                                     ? m_sql.keyOfUniqueFailure(sqlite3_errmsg(m_db->handle()))
                                     : -1;
            bool retry = false;
            for (int k : numbered)
                retry = retry || k == violated;
            if (!retry)
                return e;
            lastDuplicate = e;
        }
        return storage_detail::autoNumberFailed(*m_db, lastDuplicate);
    }

    // Writes `changed` over the row read as `original`, provided the stored
    // row still equals `original`; else message 7 (changed) or 9 (removed)
    // and nothing is written.
    Result<void> update(const TableRow<R> &original, const R &changed)
    {
        if (!m_db)
            return notOpen();
        Transaction tx(*m_db, m_lockSeconds);
        if (!tx.ok())
            return tx.error();
        if (auto r = checkUnchanged(original); !r)
            return r;
        sqlite3_stmt *s = cached(-3001, [&] { return m_sql.updateByRowId(); });
        if (!s)
            return m_lastError;
        int rc;
        {
            storage_detail::StatementScope scope(s);
            const int n = bindAll(s, changed, 1);
            sqlite3_bind_int64(s, n, original.rowId);
            rc = sqlite3_step(s);
        }
        if (rc != SQLITE_DONE)
            return storage_detail::writeError(*m_db, m_sql, rc);
        return tx.commit();
    }

    // Removes the row read as `original`, with the same check as update.
    Result<void> remove(const TableRow<R> &original)
    {
        if (!m_db)
            return notOpen();
        Transaction tx(*m_db, m_lockSeconds);
        if (!tx.ok())
            return tx.error();
        if (auto r = checkUnchanged(original); !r)
            return r;
        sqlite3_stmt *s = cached(-3002, [&] { return m_sql.deleteByRowId(); });
        if (!s)
            return m_lastError;
        int rc;
        {
            storage_detail::StatementScope scope(s);
            sqlite3_bind_int64(s, 1, original.rowId);
            rc = sqlite3_step(s);
        }
        if (rc != SQLITE_DONE)
            return storage_detail::writeError(*m_db, m_sql, rc);
        return tx.commit();
    }

    // Removes every row (memory tables, tests).
    Result<void> clear()
    {
        if (!m_db)
            return notOpen();
        Transaction tx(*m_db, m_lockSeconds);
        if (!tx.ok())
            return tx.error();
        const QByteArray sql = "DELETE FROM \"" + QByteArray(def().innerName) + '"';
        if (auto r = m_db->exec(sql.constData()); !r)
            return r;
        return tx.commit();
    }

    // The record in the form it is stored: texts cut to their capacity and
    // right-trimmed.
    void normalize(R &rec) const
    {
        int i = 0;
        R::fields(rec, [&](auto &m) {
            using T = std::remove_cvref_t<decltype(m)>;
            if constexpr (std::is_same_v<T, QString>) {
                const qsizetype n = storage_detail::storedLength(m, m_sql.capacity(i));
                if (n != m.size())
                    m.truncate(n);
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                const int cap = m_sql.capacity(i);
                if (cap > 0 && m.size() > cap)
                    m.truncate(cap);
            }
            ++i;
        });
    }

private:
    Error notOpen() const
    {
        return Error(RuntimeError::FileNotOpen, 0, QString::fromUtf8(def().label) + u": not open");
    }

    template <class MakeSql>
    sqlite3_stmt *cached(int code, MakeSql &&make)
    {
        auto it = m_statements.find(code);
        if (it != m_statements.end() && !sqlite3_stmt_busy(it->second))
            return it->second;
        sqlite3_stmt *s = m_db->statement(make(), &m_lastError);
        if (s && it == m_statements.end())
            m_statements.emplace(code, s);
        return s;
    }

    // Binds the leading `parts` components of a key from `rec`, from
    // parameter `base` on.
    void bindKey(sqlite3_stmt *s, int key, const R &rec, int parts, int base) const
    {
        const KeyDef &k = def().keys[size_t(key)];
        for (int p = 0; p < parts; ++p) {
            const int field = k.parts[size_t(p)].field;
            int i = 0;
            R::fields(rec, [&](const auto &m) {
                if (i++ == field)
                    storage_detail::bindValue(s, base + p, m, m_sql.capacity(field));
            });
        }
    }
    // Binds every field from `base` on; returns the next parameter number.
    int bindAll(sqlite3_stmt *s, const R &rec, int base) const
    {
        int i = 0;
        R::fields(rec, [&](const auto &m) {
            storage_detail::bindValue(s, base + i, m, m_sql.capacity(i));
            ++i;
        });
        return base + i;
    }
    static void readRow(sqlite3_stmt *s, TableRow<R> &row)
    {
        row.rowId = sqlite3_column_int64(s, 0);
        int column = 1;
        R::fields(row.rec, [&](auto &m) { storage_detail::readValue(s, column++, m); });
    }
    Result<TableRow<R>> stepOne(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            TableRow<R> row;
            readRow(s, row);
            return row;
        }
        if (rc == SQLITE_DONE)
            return Error(RuntimeError::RecordNotFound, 0);
        return m_db->error(rc);
    }
    Result<std::optional<TableRow<R>>> one(KeyRead<R> read)
    {
        read.limit = 1;
        std::optional<TableRow<R>> found;
        auto r = forEach(read, [&](const TableRow<R> &row) {
            found = row;
            return false;
        });
        if (!r)
            return r.error();
        return found;
    }

    static qint64 integerField(const R &rec, int field)
    {
        qint64 value = 0;
        int i = 0;
        R::fields(rec, [&](const auto &m) {
            using T = std::remove_cvref_t<decltype(m)>;
            if constexpr (std::is_integral_v<T>)
                if (i == field)
                    value = qint64(m);
            ++i;
        });
        return value;
    }
    static void setIntegerField(R &rec, int field, qint64 value)
    {
        int i = 0;
        R::fields(rec, [&](auto &m) {
            using T = std::remove_cvref_t<decltype(m)>;
            if constexpr (std::is_integral_v<T>)
                if (i == field)
                    m = T(value);
            ++i;
        });
    }
    int numberedField(int key) const
    {
        const KeyDef &k = def().keys[size_t(key)];
        return k.parts[size_t(k.autoNumber - 1)].field;
    }
    // The scope of a high-water mark: the first component when the second is
    // numbered, else 0.
    qint64 highWaterScope(int key, const R &rec) const
    {
        const KeyDef &k = def().keys[size_t(key)];
        return k.autoNumber == 2 ? integerField(rec, k.parts[0].field) : 0;
    }

    // The next number of an auto-numbered key: the highest present (within the
    // first component's value when the second is numbered) plus 1, or above
    // the high-water mark when the key keeps one.
    Result<qint64> number(int key, const R &rec)
    {
        const KeyDef &k = def().keys[size_t(key)];
        sqlite3_stmt *s = cached(-4000 - key, [&] { return m_sql.highestNumber(key); });
        if (!s)
            return m_lastError;
        qint64 highest = 0;
        {
            storage_detail::StatementScope scope(s);
            if (k.autoNumber == 2)
                bindKey(s, key, rec, 1, 1);
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW)
                highest = sqlite3_column_int64(s, 0);
            else if (rc != SQLITE_DONE)
                return m_db->error(rc, 38);
        }
        if (k.keepHighWater) {
            sqlite3_stmt *h = cached(-5000, [] { return TableSql::highWaterRead(); });
            if (!h)
                return m_lastError;
            storage_detail::StatementScope scope(h);
            sqlite3_bind_text(h, 1, def().innerName, -1, SQLITE_STATIC);
            sqlite3_bind_text(h, 2, k.name, -1, SQLITE_STATIC);
            sqlite3_bind_int64(h, 3, highWaterScope(key, rec));
            const int rc = sqlite3_step(h);
            if (rc == SQLITE_ROW)
                highest = std::max(highest, qint64(sqlite3_column_int64(h, 0)));
            else if (rc != SQLITE_DONE)
                return m_db->error(rc, 38);
        }
        return highest + 1;
    }
    Result<void> raiseHighWater(int key, const R &rec)
    {
        const KeyDef &k = def().keys[size_t(key)];
        sqlite3_stmt *h = cached(-5001, [] { return TableSql::highWaterWrite(); });
        if (!h)
            return m_lastError;
        storage_detail::StatementScope scope(h);
        sqlite3_bind_text(h, 1, def().innerName, -1, SQLITE_STATIC);
        sqlite3_bind_text(h, 2, k.name, -1, SQLITE_STATIC);
        sqlite3_bind_int64(h, 3, highWaterScope(key, rec));
        sqlite3_bind_int64(h, 4, integerField(rec, numberedField(key)));
        const int rc = sqlite3_step(h);
        if (rc != SQLITE_DONE)
            return m_db->error(rc, 38);
        return {};
    }

    Result<void> checkUnchanged(const TableRow<R> &original)
    {
        auto stored = fetchRow(original.rowId);
        if (!stored) {
            if (stored.error().code == RuntimeError::RecordNotFound)
                return storage_detail::recordChanged(*m_db, true);
            return stored.error();
        }
        R expected = original.rec;
        normalize(expected);
        if (!(stored->rec == expected))
            return storage_detail::recordChanged(*m_db, false);
        return {};
    }

    double positionOf(sqlite3_stmt *s, int key) const
    {
        // Columns: least, greatest, the row's value.
        const KeyDef &k = def().keys[size_t(key)];
        auto fraction = [](double lo, double hi, double v) {
            if (hi <= lo)
                return 0.0;
            return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
        };
        double pos;
        if (m_sql.isText(k.parts[0].field)) {
            // The first two characters' code points as a number.
            auto weigh = [&](int column) {
                const QString t = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                                                    sqlite3_column_bytes(s, column))
                                      .toCaseFolded();
                double w = 0;
                for (int i = 0; i < 3; ++i)
                    w = w * 65536.0 + (i < t.size() ? t.at(i).unicode() : 0);
                return w;
            };
            pos = fraction(weigh(0), weigh(1), weigh(2));
        } else {
            pos = fraction(sqlite3_column_double(s, 0), sqlite3_column_double(s, 1), sqlite3_column_double(s, 2));
        }
        return k.parts[0].descending ? 1.0 - pos : pos;
    }

    TableSql m_sql;
    std::shared_ptr<Database> m_db;
    std::unordered_map<int, sqlite3_stmt *> m_statements;
    Error m_lastError;
    int m_lockSeconds = 10;
};
