// 10 000 counterparties imported from an XLSX workbook into an empty
// directory (read, checked, written in one transaction), beside LibreOffice's
// own headless conversion of the same workbook to CSV in the same run. The
// goal: the whole import faster than the conversion alone. Prints both, each
// the fastest of its runs, and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "counterparties/clientsheet.h"
#include "counterparties/clientsheetfile.h"
#include "counterparties/clientsheetimport.h"
#include "platform/libreofficerunner.h"

namespace {

using BenchSupport::secondsSince;

constexpr int ClientCount = 10000;

// Fastest run of each benchmark in seconds; zero when it did not run or was skipped, and main then
// leaves out the comparison.
double g_import = 0;
double g_convert = 0;

// Path of the workbook, written on the first call and shared by both benchmarks. That call falls
// inside a timed run, but only the fastest of the three runs counts, and the later ones find the
// file ready.
const QString &workbook()
{
    // Static, so that the folder and the workbook in it last until the program ends. It stands
    // before path because the code that fills path writes into it.
    static QTemporaryDir dir;
    static const QString path = [] {
        std::vector<Clients> clients;
        clients.reserve(ClientCount);
        for (int i = 0; i < ClientCount; ++i) {
            Clients c;
            c.PAY_1 = QStringLiteral("Общество с ограниченной ответственностью «Контрагент %1»").arg(i);
            c.NAME = QStringLiteral("Контрагент %1").arg(i);
            // The numbers have realistic lengths and follow from i: client 0 gets the ten-digit
            // INN 7710000000, a nine-digit KPP and BIK, and a 20-digit account.
            c.INN = QStringLiteral("77%1").arg(10000000 + i);
            c.KPP = QStringLiteral("77%1").arg(1000000 + i % 1000);
            c.BANK1 = QStringLiteral("ПАО «Банк %1», г. Москва").arg(i % 50);
            // The sum needs 64 bits: ten thousand million does not fit into an int.
            c.COUNT1 = QStringLiteral("407028109%1").arg(qint64(10000000000LL) + i);
            c.COUNT2 = QStringLiteral("30101810400000000225");
            c.BIK1 = QStringLiteral("0445%1").arg(25000 + i % 1000);
            c.ADRESS = QStringLiteral("125000, г. Москва, ул. Тверская, д. %1").arg(i % 300);
            c.PHONE_1 = QStringLiteral("+7 (495) 100-%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
            c.CVID = i % 10;
            c.BLACKLIS = i % 17 == 0;
            c.COLOR = quint8(i % 36);
            clients.push_back(c);
        }
        // The callback makes a name from a number, 3 becoming "Группа 3", so the sheet is built
        // without any data file.
        const SheetData sheet = ClientSheet::exportSheet(clients, [](qint32 n) { return QStringLiteral("Группа %1").arg(n); });
        const QString file = dir.filePath(QStringLiteral("Clients.xlsx"));
        if (!ClientSheetFile::write(file, sheet, ClientSheetFile::Format::Xlsx))
            std::abort();
        return file;
    }();
    return path;
}

void BM_ImportXlsx(benchmark::State &state)
{
    double best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each run, so that no import meets the counterparties of the run before.
        QTemporaryDir data;
        DataDictionary::setDataFolder(data.path());
        {
            // Creates the table ahead of the clock. The inner scope ends the managers before the
            // import starts.
            TableManagers tables;
            if (!tables.table<Clients>())
                std::abort();
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const ClientImportResult r = ClientSheetImport::importFile(workbook(), {});
        const double took = secondsSince(start);
        // The number is checked as well as the outcome, so an import that added fewer rows fails
        // the run.
        if (r.outcome != ClientImportResult::Outcome::Added || r.added != ClientCount)
            state.SkipWithError("the import failed");
        best = best > 0 ? std::min(best, took) : took;
    }
    g_import = best;
}

void BM_LibreOfficeToCsv(benchmark::State &state)
{
    if (!LibreOfficeRunner::isInstalled()) {
        state.SkipWithError("LibreOffice is not installed");
        // After SkipWithError this loop ends without an iteration. g_convert stays zero, so main
        // prints no ratio against a conversion that did not take place.
        for (auto _ : state) {
        }
        return;
    }
    double best = 0;
    for (auto _ : state) {
        // The time spans the whole convert call, not just the writing of the CSV.
        const auto start = std::chrono::steady_clock::now();
        const Result<ConvertedFile> csv =
            LibreOfficeRunner::convert({workbook(), QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"), {}});
        const double took = secondsSince(start);
        if (!csv)
            state.SkipWithError("the conversion failed");
        best = best > 0 ? std::min(best, took) : took;
    }
    g_convert = best;
}

BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LibreOfficeToCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("workbook: %d counterparties\n", ClientCount);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The temporary folder of the last import is gone, so its path is dropped.
    DataDictionary::setDataFolder({});
    if (g_import > 0 && g_convert > 0) {
        std::printf("LibreOffice to CSV %.1f ms, import %.1f ms (%d counterparties)\n", g_convert * 1000,
                    g_import * 1000, ClientCount);
        // Below 1 the import met the goal: 300 ms against a conversion of 1500 ms prints 0.20.
        std::printf("ratio import %.2f\n", g_import / g_convert);
    }
    return 0;
}
