// A 1000-page report run through the report engine (records read in batches,
// bands printed into pages, page files, the report font) and written by the
// built-in PDF export, beside the same page content drawn straight into a
// QPdfWriter. Prints both times and "ratio pdf X" (the goal is 1.3 at most).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/reportbenchcontent.h"
#include "core/reportengine.h"
#include "core/reportexporters.h"
#include "output/exportbuiltinpdf.h"

namespace {

using namespace ReportBenchContent;

constexpr int PageCount = 1000;
double g_engine = 0;
double g_direct = 0;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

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
        // The built-in PDF of the output mode, written here on the calling
        // thread (the program writes it on a worker) and not opened.
        Result<QString> made = Error(0, 0, QStringLiteral("no output"));
        ReportExporters::instance().registerExporter(
            QString::fromLatin1(ExporterName::ExportPDFOpen), [&made](const ExportRequest &r, ExportDone done) {
                made = ExportBuiltinPDF(r.pages);
                done(ExportOutcome{});
            });
        if (!report.start()) {
            state.SkipWithError("report did not open");
            return;
        }
        report.runToEnd();
        if (!made) {
            state.SkipWithError(made.error().text.toStdString().c_str());
            return;
        }
        total += seconds(start);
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
        QFile file(dir.filePath(QStringLiteral("direct.pdf")));
        file.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&file);
            writer.setResolution(1200);
            writer.setTitle(QStringLiteral("Report in PDF"));
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            PainterSink sink{painter, 1200 / 25.4, {}};
            for (int i = 0; i < 3; ++i)
                sink.fonts[i] = ReportFonts::font(Fonts[i]);
            for (int p = 0; p < PageCount; ++p) {
                if (p > 0)
                    writer.newPage();
                sink.current = -1;
                emitPage(p, sink);
            }
        }
        file.close();
        total += seconds(start);
    }
    g_direct = total / double(state.iterations());
    state.counters["MB"] = double(QFile(dir.filePath(QStringLiteral("direct.pdf"))).size()) / 1e6;
}

BENCHMARK(BM_PdfDrawnDirectly)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PdfThroughTheEngine)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    ReportFonts::registerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_direct > 0 && g_engine > 0) {
        std::printf("direct pdf %.3f s, through the report engine %.3f s (%d pages)\n", g_direct, g_engine, PageCount);
        std::printf("ratio pdf %.2f\n", g_engine / g_direct);
    }
    return 0;
}
