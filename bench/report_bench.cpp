// A 1000-page report run through the report engine (records read in batches,
// bands printed into pages, page files, the report font) and written by the
// built-in PDF export, beside the same page content drawn straight into a
// QPdfWriter. Prints both times and "ratio pdf X" (the goal is 1.3 at most).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "bench/reportbenchcontent.h"
#include "core/reportengine.h"

namespace {

using namespace ReportBenchContent;
using BenchSupport::secondsSince;

constexpr int PageCount = 1000;
double g_engine = 0;
double g_direct = 0;

// One record per page: the report's record step prints the page's bands.
class PageSource final : public ReportRecordSource
{
public:
    void reset() override { m_pos = -1; }
    Read next() override { return ++m_pos < PageCount ? Read::Record : Read::End; }
    qint64 expectedCount() const override { return PageCount; }
    int current() const { return m_pos; }

private:
    int m_pos = -1;
};

class BenchReport final : public ReportEngine
{
public:
    BenchReport() { setRecordSource(&m_source); }
    QStringList made;

protected:
    Step printRecord() override
    {
        ReportPage &p = page();
        p.reserve(350);
        PageSink sink{p};
        emitPage(m_source.current(), sink);
        endPage();
        return Step::Continue;
    }

private:
    PageSource m_source;
};

void BM_PdfThroughTheEngine(benchmark::State &state)
{
    double total = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        BenchReport report;
        report.eset().SKIPPREVIEW = ReportOutputMode::BuiltinPdf;
        report.eset().FONTNAME = QStringLiteral("Arial");
        Result<QString> made = Error(0, 0);
        BenchSupport::catchBuiltinPdf(made);
        if (!report.start()) {
            state.SkipWithError("report did not open");
            return;
        }
        report.runToEnd();
        if (!made) {
            state.SkipWithError(made.error().text.toStdString().c_str());
            return;
        }
        total += secondsSince(start);
        bytes = QFile(made.value()).size();
        QFile::remove(made.value());
    }
    g_engine = total / double(state.iterations());
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_PdfDrawnDirectly(benchmark::State &state)
{
    QTemporaryDir dir;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawPdfDirectly(dir.filePath(QStringLiteral("direct.pdf")), PageCount);
        total += secondsSince(start);
    }
    g_direct = total / double(state.iterations());
    state.counters["MB"] = double(QFile(dir.filePath(QStringLiteral("direct.pdf"))).size()) / 1e6;
}

BENCHMARK(BM_PdfDrawnDirectly)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PdfThroughTheEngine)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::runOffscreen(argc, argv);
    if (g_direct > 0 && g_engine > 0) {
        std::printf("direct pdf %.3f s, through the report engine %.3f s (%d pages)\n", g_direct, g_engine, PageCount);
        std::printf("ratio pdf %.2f\n", g_engine / g_direct);
    }
    return 0;
}
