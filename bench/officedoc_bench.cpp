// A 100-page report to DOCX and to ODT by the program's own writers (page
// files drawn into page pictures and packed), beside LibreOffice's headless
// conversion of the same report's PDF to DOCX and ODT, in the same run.
// Prints each best time and "ratio docx X", "ratio odt X": the program's
// time over LibreOffice's (the goal is at most 0.5).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "bench/reportbenchcontent.h"
#include "platform/docxwriter.h"
#include "platform/libreofficerunner.h"
#include "platform/odtwriter.h"
#include "platform/pagefolder.h"
#include "platform/pdfwriter.h"
#include "platform/reportfonts.h"
#include "platform/settings.h"

namespace {

using namespace ReportBenchContent;
using BenchSupport::secondsSince;

// Both sides convert the same report, built once on first use: the program's writers take its page
// files, LibreOffice takes the PDF made from those files. A successful run hands its time to
// g_times under a name, and main reads the ratios back by the same names once the benchmarks are
// over. A side that cannot run marks its benchmark as skipped and notes no time.
constexpr int PageCount = 100;
BenchSupport::BestTimes g_times;

// ok turns true when all page files and the PDF have been written; a page that fails returns
// early, leaving ok false and pdf empty. The out folder also receives the program's DOCX and ODT,
// so the object has to outlive the benchmarks.
struct Report
{
    PageFolder folder;
    QTemporaryDir out;
    QString pdf;
    bool ok = false;

    Report()
    {
        for (int p = 0; p < PageCount; ++p) {
            ReportPage page;
            PageSink sink{page};
            emitPage(p, sink);
            if (!folder.add(page).ok())
                return;
        }
        pdf = out.filePath(QStringLiteral("report.pdf"));
        ok = PdfWriter::writeFiles(pdf, folder.fileNames()).ok();
    }
};

// Built by the first call, which a benchmark makes ahead of its timing loop, so drawing the pages
// and writing the PDF stay out of the measured times.
Report &report()
{
    static Report r;
    return r;
}

// write does one whole conversion and returns its Result. The time is noted after the check, so a
// quick failure cannot pass for the best time.
template <typename Write>
void runProgram(benchmark::State &state, const char *name, Write write)
{
    if (!report().ok) {
        state.SkipWithError("report pages not made");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Result<void> r = write();
        if (!r.ok()) {
            state.SkipWithError(r.error().text.toStdString().c_str());
            return;
        }
        g_times.note(name, secondsSince(start));
    }
}

void runLibreOffice(benchmark::State &state, const char *name, const char *filter)
{
    if (!report().ok || !LibreOfficeRunner::isInstalled()) {
        state.SkipWithError("LibreOffice (soffice) is not installed or the report's PDF is missing");
        return;
    }
    for (auto _ : state) {
        Conversion conversion;
        conversion.input = report().pdf;
        conversion.filter = QString::fromLatin1(filter);
        // LibreOffice opens a PDF in Draw by default, which has no DOCX or ODT export; this import
        // filter loads it into Writer instead.
        conversion.inFilter = QStringLiteral("writer_pdf_import");
        const auto start = std::chrono::steady_clock::now();
        const Result<ConvertedFile> r = LibreOfficeRunner::convert(conversion);
        if (!r.ok()) {
            state.SkipWithError(r.error().text.toStdString().c_str());
            return;
        }
        g_times.note(name, secondsSince(start));
    }
}

void BM_DocxByProgram(benchmark::State &state)
{
    runProgram(state, "docx program", [] {
        return DocxWriter::write(report().out.filePath(QStringLiteral("program.docx")), report().folder.fileNames());
    });
}

void BM_OdtByProgram(benchmark::State &state)
{
    runProgram(state, "odt program", [] {
        return OdtWriter::write(report().out.filePath(QStringLiteral("program.odt")), report().folder.fileNames(),
                                false);
    });
}

void BM_DocxByLibreOffice(benchmark::State &state)
{
    runLibreOffice(state, "docx libreoffice", "docx");
}

void BM_OdtByLibreOffice(benchmark::State &state)
{
    runLibreOffice(state, "odt libreoffice", "odt");
}

BENCHMARK(BM_DocxByProgram)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OdtByProgram)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// One iteration, because the import takes minutes; the best time noted here is that single run.
BENCHMARK(BM_DocxByLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OdtByLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Settings of this run only: LibreOffice's import of a long PDF takes
    // minutes, more than the program's conversion time-out allows.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // The setting is stored inside the callback, before run(), so that the conversions started by
    // the benchmarks already find the longer time-out.
    BenchSupport::runOffscreen(argc, argv, [](const std::function<void()> &run) {
        Setting<int>{QStringLiteral("ConvertTimeout"), 120, QStringLiteral("LibreOffice"), SettingKind::Config}
            .setValue(3600);
        run();
    });
    g_times.print("100 pages");
    // The names must match those given to runProgram and runLibreOffice letter for letter, since
    // the times are looked up by them.
    g_times.printRatio("docx", "docx program", "docx libreoffice");
    g_times.printRatio("odt", "odt program", "odt libreoffice");
    return 0;
}
