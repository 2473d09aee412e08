// A BIK directory of 1 500 banks loaded two ways in one run, each into empty
// tables: through the program's load (CP1251 file, reader, checks, table
// layer, one transaction) and as a bare pugixml parse of the same file in
// UTF-8 with raw sqlite3 inserts of the same rows into the same tables in one
// transaction. Prints both times and the ratio, each the fastest of its runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "counterparties/bikdirectoryload.h"
#include "platform/cp1251.h"
#include "platform/database.h"

namespace {

using BenchSupport::secondsSince;

// A run counts as good when exactly this many banks were stored: the program's load reports its
// number in r.banks, the bare way counts its finished inserts.
constexpr int BankCount = 1500;

// Fastest run of each benchmark in seconds. Zero means it has not run, for instance when a filter
// left it out, and main then prints no ratio.
double g_load = 0;
double g_bare = 0;

// The directory text as UTF-8, with its declaration naming `encoding`.
QString directoryText(const char *encoding)
{
    static const char *const towns[] = {"Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань",
                                        "Нижний Новгород", "Челябинск", "Самара", "Омск", "Ростов-на-Дону"};
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<biks version=\"15.03.2024\">\r\n")
                       .arg(QLatin1String(encoding));
    for (int i = 0; i < BankCount; ++i) {
        // The step of 7 keeps the BIKs distinct and the number seven digits wide: i = 1 gives
        // 4525007 and so "044525007", the last bank 4535493.
        const QString bik = QStringLiteral("04%1").arg(4525000 + i * 7, 7, 10, QLatin1Char('0'));
        // Every third bank gets the plain town name, the others a number behind it: i = 3 gives
        // "Екатеринбург", i = 97 gives "Самара0". Names repeat among the banks, so a loader has to
        // recognise a town it has already numbered.
        const QString town = QString::fromUtf8(towns[i % 10]) + (i % 3 == 0 ? QString() : QString::number(i % 97));
        // The first arg call fills %1 and %2 together; each later one fills the lowest marker
        // still open, so the order of the calls must follow the numbers %3 to %9. The ks account
        // comes to 20 digits, 15 fixed ones and the last five of the BIK.
        text += QStringLiteral("<bik bik=\"%1\" ks=\"301018104000000%2\" name=\"Коммерческий банк &quot;Развитие "
                               "%3&quot; (акционерное общество)\" namemini=\"КБ Развитие %3\" index=\"1%4\" "
                               "city=\"%5\" address=\"ул. Банковская, д. %6, стр. 2\" phone=\"(495) 123-%7\" "
                               "okato=\"45\" okpo=\"0%8\" regnum=\"%9\" srok=\"1\" dateadd=\"12.03.1999\" "
                               "datechange=\"01.02.2024\"/>\r\n")
                    .arg(bik, bik.right(5))
                    .arg(i)
                    .arg(10000 + i)
                    .arg(town)
                    .arg(i % 200)
                    .arg(1000 + i)
                    .arg(10000000 + i)
                    .arg(1000 + i);
    }
    return text + QStringLiteral("</biks>\r\n");
}

const QByteArray &cp1251File()
{
    // Built on the first call, which main makes for its size line, so the conversion to CP1251 is
    // not part of a timed load.
    static const QByteArray bytes = Cp1251::encode(directoryText("windows-1251")).value();
    return bytes;
}

const QByteArray &utf8File()
{
    // Built on the first call, which falls inside the first timed run of the bare benchmark. Later
    // runs find it ready, and since the fastest run counts, the building does not show in the
    // result.
    static const QByteArray bytes = directoryText("UTF-8").toUtf8();
    return bytes;
}

// A data folder with empty tables BIKCode and BIKTown, its connection closed.
std::unique_ptr<QTemporaryDir> emptyTables()
{
    // The caller owns the folder: it is deleted with the returned pointer, so the pointer must be
    // kept until the run is over.
    auto dir = std::make_unique<QTemporaryDir>();
    DataDictionary::setDataFolder(dir->path());
    TableManagers tables;
    if (!tables.table<BIKCode>() || !tables.table<BIKTown>())
        std::abort();
    return dir;
}

void BM_BikLoad(benchmark::State &state)
{
    double best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = emptyTables();
        state.ResumeTiming();
        // This clock covers the load alone. The framework's own figure also takes in the check
        // below and the removal of the folder at the end of the loop body.
        const auto start = std::chrono::steady_clock::now();
        const BikLoadResult r = BikDirectoryLoad::LoadBIKXml(cp1251File());
        const double took = secondsSince(start);
        if (!r.loaded() || r.banks != BankCount)
            state.SkipWithError("the load failed");
        // Zero stands for no run yet, so the first time is taken as it is; runs of 30, 25 and 28
        // ms leave 25.
        best = best > 0 ? std::min(best, took) : took;
    }
    g_load = best;
}

void BM_BarePugixmlAndSqlite(benchmark::State &state)
{
    double best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = emptyTables();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();

        // Must outlive the inserts: the attribute texts bound below point into this document.
        pugi::xml_document doc;
        const QByteArray &text = utf8File();
        if (!doc.load_buffer(text.constData(), size_t(text.size())))
            state.SkipWithError("parse failed");
        // The same connection set-up as the program's (WAL, the collation).
        auto db = Database::open(DataDictionary::filePath(BIKCode::table()));
        if (!db)
            state.SkipWithError("open failed");
        // Borrowed from db, which has to stay open until both statements are finalized.
        sqlite3 *h = db.value()->handle();
        // One transaction for the rows of both tables; without it SQLite would commit each insert
        // separately, which would dominate the time.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "DELETE FROM BIKCode4", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "DELETE FROM BIKTown2", nullptr, nullptr, nullptr);
        sqlite3_stmt *bank = nullptr;
        sqlite3_stmt *town = nullptr;
        // The column names do not tell what is stored here: TELEF takes the city's text, TOWN its
        // number, RKC the regnum attribute and SWIFT the phone. The parameter numbers must match
        // the bind calls in the loop.
        sqlite3_prepare_v2(h,
                           "INSERT INTO BIKCode4(NEWNUM,KSNP,NAMEP,TELEF,TOWN,DT_IZM,ADR,RKC,PTTYPE,SRVCS,DATEIN,"
                           "REGN,SWIFT,ZB1,ZB2,ZL1,ZL2,ZS1) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,0,?9,?10,?11,?12,0,0,0,0,'')",
                           -1, &bank, nullptr);
        sqlite3_prepare_v2(h, "INSERT INTO BIKTown2(NUMBER,NAME) VALUES(?1,?2)", -1, &town, nullptr);
        if (!bank || !town)
            state.SkipWithError("prepare failed");
        // Numbers the towns in order of first appearance, starting from 1, and inserts a town only
        // when it is new. The second bank with the same city reuses the stored number.
        std::unordered_map<std::string, int> towns;
        int rows = 0;
        for (pugi::xml_node b : doc.document_element().children("bik")) {
            const std::string city = b.attribute("city").value();
            int number = 0;
            if (auto it = towns.find(city); it != towns.end()) {
                number = it->second;
            } else {
                number = int(towns.size()) + 1;
                towns.emplace(city, number);
                sqlite3_bind_int(town, 1, number);
                sqlite3_bind_text(town, 2, city.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(town);
                sqlite3_reset(town);
            }
            // For bank 0 this gives "110000, ул. Банковская, д. 0, стр. 2".
            const std::string address = std::string(b.attribute("index").value()) + ", " + b.attribute("address").value();
            // SQLITE_STATIC spares a copy, so each text must stay alive until the step: the
            // attributes live in doc, city and address until the end of this pass. The next pass
            // binds all twelve parameters again before it steps.
            sqlite3_bind_text(bank, 1, b.attribute("bik").value(), -1, SQLITE_STATIC);
            sqlite3_bind_text(bank, 2, b.attribute("ks").value(), -1, SQLITE_STATIC);
            sqlite3_bind_text(bank, 3, b.attribute("name").value(), -1, SQLITE_STATIC);
            sqlite3_bind_text(bank, 4, city.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(bank, 5, number);
            // DT_IZM and DATEIN get constants, so the bare way does not read or convert the
            // dateadd and datechange attributes.
            sqlite3_bind_int(bank, 6, 81838);
            sqlite3_bind_text(bank, 7, address.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(bank, 8, b.attribute("regnum").value(), -1, SQLITE_STATIC);
            sqlite3_bind_int(bank, 9, b.attribute("srok").as_int());
            sqlite3_bind_int(bank, 10, 72400);
            sqlite3_bind_int(bank, 11, b.attribute("okato").as_int());
            sqlite3_bind_text(bank, 12, b.attribute("phone").value(), -1, SQLITE_STATIC);
            if (sqlite3_step(bank) == SQLITE_DONE)
                ++rows;
            sqlite3_reset(bank);
        }
        // The statements go before the connection, as an open statement would keep SQLite from
        // closing it fully.
        sqlite3_finalize(bank);
        sqlite3_finalize(town);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        db = Error(); // closes the connection, as the load closes its own
        // Taken after the commit and the closing, so both are part of the measured time.
        const double took = secondsSince(start);
        if (rows != BankCount)
            state.SkipWithError("the inserts failed");
        best = best > 0 ? std::min(best, took) : took;
    }
    g_bare = best;
}

BENCHMARK(BM_BarePugixmlAndSqlite)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_BikLoad)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("directory file: %d banks, %lld bytes in CP1251\n", BankCount, qlonglong(cp1251File().size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The folder of the last run is already deleted, so the dictionary must not go on naming it.
    DataDictionary::setDataFolder({});
    if (g_load > 0 && g_bare > 0) {
        std::printf("bare pugixml + sqlite3 %.1f ms, load %.1f ms (%d banks)\n", g_bare * 1000, g_load * 1000,
                    BankCount);
        // Above 1 the program's load is the slower one: 60 ms against 20 ms prints 3.00.
        std::printf("ratio load %.2f\n", g_load / g_bare);
    }
    return 0;
}
