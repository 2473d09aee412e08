// A 1000-page report written into a PDF two ways in one run: through page
// files and PdfWriter (the program's path), and drawn straight into a
// QPdfWriter with the same QPainter calls. Prints both times and the ratio,
// each the fastest of its runs (the least disturbed by other load).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "bench/reportbenchcontent.h"
#include "platform/pagefolder.h"
#include "platform/pdfwriter.h"
#include "platform/reportfonts.h"
#include "platform/reportpage.h"

namespace {

using namespace ReportBenchContent;
using BenchSupport::secondsSince;

// Each benchmark repeats its whole route, from drawing the content to the finished PDF, and leaves
// its fastest time in a global. main divides the two after the run, so a ratio needs both
// benchmarks to have finished.
constexpr int PageCount = 1000;
double g_viaPages = 0;
double g_direct = 0;

void BM_PdfThroughPageFiles(benchmark::State &state)
{
    QTemporaryDir dir;
    double best = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new folder for each iteration, so the PDF holds this run's 1000 pages and none from
        // the run before. It is destroyed after the time has been taken, which keeps its clean-up
        // out of best.
        PageFolder folder;
        for (int p = 0; p < PageCount; ++p) {
            ReportPage page;
            // Room is set aside up front to spare the page repeated growth while emitPage fills it
            // through the sink.
            page.reserve(350);
            PageSink sink{page};
            emitPage(p, sink);
            if (!folder.add(page).ok()) {
                state.SkipWithError("page file not written");
                return;
            }
        }
        const Result<void> r = PdfWriter::writeFiles(dir.filePath(QStringLiteral("pages.pdf")), folder.fileNames());
        if (!r.ok()) {
            state.SkipWithError(r.error().text.toStdString().c_str());
            return;
        }
        const double took = secondsSince(start);
        // 0 means that no run has been timed yet, so the first time is taken as it is. Runs of
        // 2.0, 1.8 and 1.9 s give 2.0, 1.8 and 1.8.
        best = best > 0 ? std::min(best, took) : took;
    }
    g_viaPages = best;
    state.counters["MB"] = double(QFile(dir.filePath(QStringLiteral("pages.pdf"))).size()) / 1e6;
}

void BM_PdfDrawnDirectly(benchmark::State &state)
{
    QTemporaryDir dir;
    double best = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawPdfDirectly(dir.filePath(QStringLiteral("direct.pdf")), PageCount);
        const double took = secondsSince(start);
        best = best > 0 ? std::min(best, took) : took;
    }
    g_direct = best;
    state.counters["MB"] = double(QFile(dir.filePath(QStringLiteral("direct.pdf"))).size()) / 1e6;
}

BENCHMARK(BM_PdfDrawnDirectly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PdfThroughPageFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::runOffscreen(argc, argv);
    // A skipped or filtered-out benchmark leaves its global at 0, and no ratio is printed. Times
    // of 2.0 s direct and 3.0 s through page files print 1.50.
    if (g_direct > 0 && g_viaPages > 0) {
        std::printf("direct pdf %.3f s, through page files %.3f s (%d pages)\n", g_direct, g_viaPages, PageCount);
        std::printf("ratio pdf %.2f\n", g_viaPages / g_direct);
    }
    return 0;
}
