// The storage layer against raw prepared sqlite3 statements doing the same
// work: 100 000 payment documents inserted in one transaction (each numbered
// as the last key + 1, as a whole and within its year) into an empty file, and
// all of them read back in the order of KEY_3 (YEAR, NOMER).
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/benchsupport.h"
#include "core/vesk.h"
#include "platform/table.h"
#include "platform/tablesql.h"
#include "platform/transaction.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int recordCount = 100000;

// Collects the times by name. The names given to note must match those main passes to printRatio.
BenchSupport::BestTimes g_best;

void note(const std::string &name, double seconds)
{
    g_best.note(name, seconds);
}

// A document as the lists show them: a long purpose, a payment code, a note.
Vesk sample(int i)
{
    // Built once and shared by all documents. The 75 characters double to 1200 in four steps and
    // are cut to exactly 1000.
    static const QString purpose = [] {
        QString p = u"Оплата по счёту за поставку товаров, НДС не облагается. Payment for goods. "_s;
        while (p.size() < 1000)
            p += p;
        return p.left(1000);
    }();
    Vesk v;
    // Fifty documents a day, so the dates run from 80000 to 81999.
    v.DATEX = 80000 + i / 50;
    // Ten years in turn, so each gets 10 000 documents and the numbering within a year has to look
    // up a different year each time.
    v.YEAR = 2015 + i % 10;
    v.PAY = 1 + i % 7;
    v.POTREB = 1 + i % 500;
    v.S1 = 100 * qint64(i) + 17;
    // Every third document, starting with i = 0, has no bank date.
    v.D_BANK = (i % 3) ? v.DATEX + 1 : 0;
    v.VID = quint16(i % 20);
    v.CHEM_VID = quint16(1 + i % 5);
    v.QU1 = 5;
    v.ERASE_2 = u"18210102010011000110"_s;
    v.KE = 2;
    v.REMARK_1 = purpose;
    v.DOC_REM = u"примечание"_s;
    return v;
}

// A temporary folder with the path of one database file in it, deleted with the object. The
// benchmarks declare it before the table or connection, so those are closed before the folder
// goes.
class Folder
{
public:
    Folder() : m_path(m_dir.filePath(u"vesk.dat"_s)) {}
    const QString &path() const { return m_path; }
    QByteArray encoded() const { return QFile::encodeName(m_path); }

private:
    // Must stay above m_path, which is initialised from it.
    QTemporaryDir m_dir;
    QString m_path;
};

// --- through the layer -------------------------------------------------------

void layerInsert(Table<Vesk> &table)
{
    // One transaction around all the inserts, as in Raw::insertAll, so both sides pay for a single
    // commit.
    Transaction tx(*table.database(), 10);
    for (int i = 0; i < recordCount; ++i) {
        Vesk v = sample(i);
        auto r = table.insert(v);
        if (!r)
            std::abort();
    }
    // Committed inside the timed function, so the cost of writing out counts.
    if (!tx.commit())
        std::abort();
}

// Adds up a number and a text length from each row, so both kinds of field are really used.
// readAll computes the same sum.
qint64 layerRead(Table<Vesk> &table)
{
    qint64 sum = 0;
    auto r = table.forEach(KeyRead<Vesk>{.key = Vesk::KEY_3}, [&](const TableRow<Vesk> &row) {
        sum += row.rec.NOMER + row.rec.REMARK_1.size();
        // True asks for the next row.
        return true;
    });
    if (!r)
        std::abort();
    return sum;
}

// Each iteration starts with a new folder and an empty file, since numbering and index work depend
// on what is already stored. Opening the table is left out of the time.
void BM_LayerInsert(benchmark::State &state)
{
    for (auto _ : state) {
        Folder folder;
        Table<Vesk> table;
        if (!table.open(folder.path()))
            std::abort();
        const auto start = std::chrono::steady_clock::now();
        layerInsert(table);
        const double s = BenchSupport::secondsSince(start);
        state.SetIterationTime(s);
        note("insert layer", s);
    }
}

void BM_LayerRead(benchmark::State &state)
{
    for (auto _ : state) {
        Folder folder;
        Table<Vesk> table;
        if (!table.open(folder.path()))
            std::abort();
        // Fills the file untimed. The read then uses the same open table, as BM_RawRead uses its
        // same connection.
        layerInsert(table);
        const auto start = std::chrono::steady_clock::now();
        // Keeps the compiler from dropping a read whose sum nobody uses.
        benchmark::DoNotOptimize(layerRead(table));
        const double s = BenchSupport::secondsSince(start);
        state.SetIterationTime(s);
        note("read layer", s);
    }
}

// --- raw sqlite3 -------------------------------------------------------------

struct Raw
{
    // The connection and the four statements belong to this object, which frees them in its
    // destructor, so it must not be copied.
    sqlite3 *db = nullptr;
    sqlite3_stmt *lastNumber = nullptr;
    sqlite3_stmt *lastNomer = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *scan = nullptr;

    // The order matters: the tables must exist before any statement that names them can be
    // prepared.
    explicit Raw(const QByteArray &file)
    {
        // NOMUTEX leaves out SQLite's connection lock, so only one thread at a time may use db.
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // In WAL mode NORMAL syncs at checkpoints and not at each commit.
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // The same table and indexes as the layer makes.
        const TableSql sql(Vesk::table());
        for (const QByteArray &statement : sql.createStatements())
            if (sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                std::abort();
        prepare("SELECT NUMBER FROM Vesk1 ORDER BY NUMBER DESC LIMIT 1", &lastNumber);
        // The condition skips rows with both YEAR and NOMER at 0. Sample years start at 2015, so
        // no document is lost to it.
        prepare("SELECT NOMER FROM Vesk1 WHERE YEAR = ?1 AND (YEAR <> 0 OR NOMER <> 0) ORDER BY NOMER DESC LIMIT 1",
                &lastNomer);
        // The layer's own insert text, so insertAll must bind its parameters in that statement's
        // column order.
        prepare(sql.insert(), &insert);
        // rowid takes column 0, so the fields are read from 1 on, with the same numbers as the
        // insert parameters. It also settles the order of equal keys.
        prepare("SELECT rowid, NUMBER, DATEX, YEAR, NOMER, PAY, POTREB, S1, USL_1, D_BANK, VID, CHEM_VID, PRINTKPP, QU1, "
                "SR1, ERASE_2, ERASE_3, KE, COLOR, STATUS, REMARK_1, B1, B2, SAKZEPT, ACTION, MARK, DOC_REM FROM Vesk1 "
                "WHERE (YEAR <> 0 OR NOMER <> 0) ORDER BY YEAR ASC, NOMER ASC, rowid ASC",
                &scan);
    }
    ~Raw()
    {
        // Finalized before the close, because sqlite3_close refuses a connection that still has
        // statements. Finalizing a null one does nothing.
        for (sqlite3_stmt *s : {lastNumber, lastNomer, insert, scan})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(const QByteArray &sql, sqlite3_stmt **s)
    {
        // PERSISTENT tells SQLite that the statement will be kept and run many times.
        if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, s, nullptr) != SQLITE_OK)
            std::abort();
    }
    // Returns the first column of the first row, or 0 when there is none, so numbering starts at
    // 1. The reset lets the statement run again; its bound values stay.
    static qint64 last(sqlite3_stmt *s)
    {
        qint64 v = 0;
        if (sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
        return v;
    }
    // Binds the text without its trailing spaces: "AB  " goes in as 2 characters, 4 bytes of
    // UTF-16. SQLITE_STATIC means SQLite makes no copy, so the string must stay alive and
    // unchanged until the statement has been stepped.
    static void text(sqlite3_stmt *s, int i, const QString &t)
    {
        qsizetype n = t.size();
        while (n > 0 && t.at(n - 1) == u' ')
            --n;
        sqlite3_bind_text16(s, i, t.constData(), int(n * 2), SQLITE_STATIC);
    }
    static QString readText(sqlite3_stmt *s, int i)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    }

    void insertAll()
    {
        // IMMEDIATE takes the write lock at the start and not at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < recordCount; ++i) {
            Vesk v = sample(i);
            // The lookup sees the rows already inserted in this transaction, so in an empty file
            // document i gets i + 1.
            v.NUMBER = qint32(last(lastNumber) + 1);
            sqlite3_bind_int64(lastNomer, 1, v.YEAR);
            // Counted per year: i = 0 and i = 10 are both 2015 and get 1 and 2.
            v.NOMER = qint32(last(lastNomer) + 1);
            sqlite3_stmt *s = insert;
            sqlite3_bind_int64(s, 1, v.NUMBER);
            sqlite3_bind_int64(s, 2, v.DATEX);
            sqlite3_bind_int64(s, 3, v.YEAR);
            sqlite3_bind_int64(s, 4, v.NOMER);
            sqlite3_bind_int64(s, 5, v.PAY);
            sqlite3_bind_int64(s, 6, v.POTREB);
            sqlite3_bind_int64(s, 7, v.S1);
            sqlite3_bind_int64(s, 8, v.USL_1);
            sqlite3_bind_int64(s, 9, v.D_BANK);
            sqlite3_bind_int64(s, 10, v.VID);
            sqlite3_bind_int64(s, 11, v.CHEM_VID);
            sqlite3_bind_int64(s, 12, v.PRINTKPP);
            sqlite3_bind_int64(s, 13, v.QU1);
            sqlite3_bind_int64(s, 14, v.SR1);
            text(s, 15, v.ERASE_2);
            sqlite3_bind_int64(s, 16, v.ERASE_3);
            sqlite3_bind_int64(s, 17, v.KE);
            sqlite3_bind_int64(s, 18, v.COLOR);
            sqlite3_bind_int64(s, 19, v.STATUS);
            text(s, 20, v.REMARK_1);
            sqlite3_bind_int64(s, 21, v.B1);
            sqlite3_bind_int64(s, 22, v.B2);
            sqlite3_bind_int64(s, 23, v.SAKZEPT);
            sqlite3_bind_int64(s, 24, v.ACTION);
            sqlite3_bind_int64(s, 25, v.MARK);
            text(s, 26, v.DOC_REM);
            // v is still in scope here, as the texts bound from it require.
            if (sqlite3_step(s) != SQLITE_DONE)
                std::abort();
            // Needed before the next round, since SQLite rejects new bindings on a statement that
            // has been stepped and not reset.
            sqlite3_reset(s);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }

    // Copies every column into a Vesk although the sum needs only two, so the work is that of
    // reading whole records.
    qint64 readAll()
    {
        qint64 sum = 0;
        Vesk v;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            sqlite3_stmt *s = scan;
            v.NUMBER = sqlite3_column_int(s, 1);
            v.DATEX = sqlite3_column_int(s, 2);
            v.YEAR = sqlite3_column_int(s, 3);
            v.NOMER = sqlite3_column_int(s, 4);
            v.PAY = sqlite3_column_int(s, 5);
            v.POTREB = sqlite3_column_int(s, 6);
            v.S1 = sqlite3_column_int64(s, 7);
            v.USL_1 = sqlite3_column_int(s, 8);
            v.D_BANK = sqlite3_column_int(s, 9);
            v.VID = quint16(sqlite3_column_int(s, 10));
            v.CHEM_VID = quint16(sqlite3_column_int(s, 11));
            v.PRINTKPP = quint8(sqlite3_column_int(s, 12));
            v.QU1 = quint8(sqlite3_column_int(s, 13));
            v.SR1 = sqlite3_column_int(s, 14);
            v.ERASE_2 = readText(s, 15);
            v.ERASE_3 = quint16(sqlite3_column_int(s, 16));
            v.KE = quint8(sqlite3_column_int(s, 17));
            v.COLOR = quint16(sqlite3_column_int(s, 18));
            v.STATUS = quint8(sqlite3_column_int(s, 19));
            v.REMARK_1 = readText(s, 20);
            v.B1 = quint8(sqlite3_column_int(s, 21));
            v.B2 = quint8(sqlite3_column_int(s, 22));
            v.SAKZEPT = quint8(sqlite3_column_int(s, 23));
            v.ACTION = quint8(sqlite3_column_int(s, 24));
            v.MARK = quint16(sqlite3_column_int(s, 25));
            v.DOC_REM = readText(s, 26);
            sum += v.NOMER + v.REMARK_1.size();
        }
        // Ends the read and leaves the statement ready for another call.
        sqlite3_reset(scan);
        return sum;
    }
};

// The constructor makes the file, tables and statements before the clock starts, so only the
// inserts and their commit are timed.
void BM_RawInsert(benchmark::State &state)
{
    for (auto _ : state) {
        Folder folder;
        Raw raw(folder.encoded());
        const auto start = std::chrono::steady_clock::now();
        raw.insertAll();
        const double s = BenchSupport::secondsSince(start);
        state.SetIterationTime(s);
        note("insert raw", s);
    }
}

void BM_RawRead(benchmark::State &state)
{
    for (auto _ : state) {
        Folder folder;
        Raw raw(folder.encoded());
        raw.insertAll();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(raw.readAll());
        const double s = BenchSupport::secondsSince(start);
        state.SetIterationTime(s);
        note("read raw", s);
    }
}

// Manual time takes just the spans given to SetIterationTime; filling the file for a read stays
// out. The count is fixed at three because every iteration builds a new file of 100 000 documents.
BENCHMARK(BM_RawInsert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerInsert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerRead)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program before the long runs begin.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_best.print("best of the runs");
    g_best.printRatio("insert", "insert layer", "insert raw");
    g_best.printRatio("read", "read layer", "read raw");
    return 0;
}
