// Archiving a 100-page report's PDF (no password) into an archive of 1 000
// entries, beside a plain copy of the same file flushed to disk, in one run.
// Prints both times, each the fastest of its runs, and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "bench/reportbenchcontent.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "output/reportarchive.h"
#include "platform/filehelpers.h"
#include "platform/pagefolder.h"
#include "platform/pdfwriter.h"
#include "platform/protectedfile.h"
#include "platform/reportfonts.h"
#include "platform/reportpage.h"
#include "platform/transaction.h"
#include "platform/wholefile.h"

namespace {

using namespace ReportBenchContent;
using BenchSupport::secondsSince;

// A shared fixture prepares a data folder with a report PDF and a filled archive table, and the
// benchmarks then work on that folder. Two of them leave their fastest time in a global for the
// ratio; the checked copy is reported by the benchmark library alone. The fixture lives until the
// program exits, so main closes the open files and resets the data folder while the folder still
// exists.
constexpr int PageCount = 100;
constexpr int Entries = 1000;
double g_archive = 0;
double g_copy = 0;

// ok becomes true only with the final commit, so any failed step on the way leaves the fixture
// marked unusable and the benchmarks skip themselves.
struct Fixture
{
    QTemporaryDir dir;
    QString pdf;
    bool ok = false;

    Fixture()
    {
        // Must come before TableManagers is created and the table is opened, so that the archive
        // table belongs to this temporary folder.
        DataDictionary::setDataFolder(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("RArchive"));
        QDir(dir.path()).mkpath(QStringLiteral("export"));
        PageFolder folder;
        for (int p = 0; p < PageCount; ++p) {
            ReportPage page;
            PageSink sink{page};
            emitPage(p, sink);
            if (!folder.add(page).ok())
                return;
        }
        pdf = dir.filePath(QStringLiteral("report.pdf"));
        if (!PdfWriter::writeFiles(pdf, folder.fileNames()).ok())
            return;
        TableManagers tables;
        auto t = tables.table<RArchive>();
        if (!t)
            return;
        // One transaction around all the inserts spares a separate commit for each of the 1000
        // records.
        Transaction tx(*t.value()->database(), 10);
        for (int i = 0; i < Entries; ++i) {
            RArchive e;
            // Ten entries share a date: entries 0 to 9 get 90000, entry 999 gets 90099.
            e.CDATE = 90000 + i / 10;
            e.REPORTNAME = QStringLiteral("Отчет %1").arg(i);
            e.GUID = NewGuidString();
            e.TYPES = ReportArchive::FormatMarker;
            e.VERSION = ReportArchive::Kind::Pdf;
            if (!t.value()->insert(e).ok())
                return;
        }
        ok = tx.commit().ok();
    }
    // A fresh exported file, as the dialog hands it over.
    QString exported() const
    {
        // A new GUID in the name keeps each call from meeting an earlier file, which matters
        // because QFile::copy does not overwrite.
        const QString name = dir.filePath(QStringLiteral("export/") + NewGuidString() + QStringLiteral(".pdf"));
        QFile::copy(pdf, name);
        return name;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_AddToArchive(benchmark::State &state)
{
    // Fetched before the TableManagers below, because building the fixture is what sets the data
    // folder.
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("archive not prepared");
        return;
    }
    TableManagers tables;
    double best = 0;
    for (auto _ : state) {
        // Making the exported file is left out of both clocks: the library's timer is paused, and
        // start is read after it resumes.
        state.PauseTiming();
        const QString file = f.exported();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const ReportArchive::AddOutcome out = ReportArchive::addToArchive(
            tables, {.kind = ReportArchive::Kind::Pdf, .file = file, .pages = PageCount, .reportName = QStringLiteral("Реестр"),
                     .remark = {}, .passwordHash = {}});
        const double took = secondsSince(start);
        // Number 0 is taken as failure, and returning here leaves g_archive at 0. Each success
        // adds an entry, so ten iterations take the archive from 1000 to 1010 records.
        if (out.number == 0) {
            state.SkipWithError("not archived");
            return;
        }
        best = best > 0 ? std::min(best, took) : took;
    }
    g_archive = best;
}

void BM_PlainCopyFlushed(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("archive not prepared");
        return;
    }
    double best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = f.exported();
        const QString target = f.dir.filePath(QStringLiteral("copy.pdf"));
        // The copy of the previous iteration goes first, outside the timing, so each run creates
        // its target anew.
        QFile::remove(target);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QFile in(file);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("copy not opened");
            return;
        }
        out.write(in.readAll());
        // flush() hands QFile's own buffer to the system; fsync can only force out what the system
        // already has, so the order matters.
        out.flush();
        ::fsync(out.handle());
        out.close();
        QFile::remove(file);
        const double took = secondsSince(start);
        best = best > 0 ? std::min(best, took) : took;
    }
    g_copy = best;
}

// The stored copy alone, through the checked writer (flushed, synced and
// renamed into place): the part of the archiving that is not the record.
void BM_CheckedCopy(benchmark::State &state)
{
    Fixture &f = fixture();
    QFile in(f.pdf);
    // ok is tested first, so a fixture that failed is never asked for its PDF.
    if (!f.ok || !in.open(QIODevice::ReadOnly)) {
        state.SkipWithError("archive not prepared");
        return;
    }
    // Read once ahead of the loop, so the iterations time the writing alone.
    const QByteArray bytes = in.readAll();
    for (auto _ : state) {
        const QString target = f.dir.filePath(QStringLiteral("RArchive/") + NewGuidString() + QStringLiteral(".arm"));
        if (!WholeFile::write(target, bytes).ok()) {
            state.SkipWithError("not written");
            return;
        }
    }
}

// Benchmarks run in the order they are registered, so unless filtered out this one builds the
// fixture, before its own loop starts.
BENCHMARK(BM_CheckedCopy)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_PlainCopyFlushed)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_AddToArchive)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::runOffscreen(argc, argv);
    // Values above 0 also prove that the fixture exists, so the fixture() call for the file size
    // returns it and does not start building one. The times are held in seconds: 0.0123 prints as
    // 12.30 ms.
    if (g_copy > 0 && g_archive > 0) {
        std::printf("plain copy %.2f ms, archive %.2f ms (%d pages, %d entries, %lld bytes)\n", g_copy * 1000,
                    g_archive * 1000, PageCount, Entries, QFile(fixture().pdf).size());
        std::printf("ratio archive %.2f\n", g_archive / g_copy);
    }
    // Open files are closed before the data folder is reset; the fixture's temporary folder is
    // removed later, when statics are destroyed after main.
    ProtectedFile::closeAll();
    DataDictionary::setDataFolder({});
    return 0;
}
