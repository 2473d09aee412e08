#pragma once

// What the benchmarks share: the time since a start, the best time of each
// named run, the built-in PDF export of a report caught on the calling
// thread, and a PDF drawn straight onto a QPdfWriter as hand-written report
// code would draw it (the baseline the program's PDF paths are measured
// against).

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include "core/reportexporters.h"
#include "output/exportbuiltinpdf.h"
#include "platform/result.h"

namespace BenchSupport {

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest time of each named run (the least disturbed by other load).
class BestTimes
{
public:
    void note(const std::string &name, double seconds)
    {
        auto it = m_best.find(name);
        if (it == m_best.end() || seconds < it->second)
            m_best[name] = seconds;
    }

    // "<name> <ms> ms (<note>)" a line, by name.
    void print(const char *note) const
    {
        for (const auto &[name, seconds] : m_best)
            std::printf("%s %.1f ms (%s)\n", name.c_str(), seconds * 1000.0, note);
    }

    // "ratio <label> <slow / fast>" when both were run.
    void printRatio(const char *label, const std::string &slow, const std::string &fast) const
    {
        const auto s = m_best.find(slow);
        const auto f = m_best.find(fast);
        if (s != m_best.end() && f != m_best.end())
            std::printf("ratio %s %.2f\n", label, s->second / f->second);
    }

private:
    std::map<std::string, double> m_best;
};

// The built-in PDF of the output mode, written on the calling thread (the
// program writes it on a worker) and not opened: `made` gets the file or the
// error, "no output" until a report exports.
inline void catchBuiltinPdf(Result<QString> &made)
{
    made = Error(0, 0, QStringLiteral("no output"));
    ReportExporters::instance().registerExporter(
        QString::fromLatin1(ExporterName::ExportPDFOpen), [&made](const ExportRequest &r, ExportDone done) {
            made = ExportBuiltinPDF(r.pages);
            done(ExportOutcome{});
        });
}

// The resolution of the directly drawn PDF, in dots per inch.
constexpr int DirectPdfDpi = 1200;

// A PDF of A4 portrait pages without margins written to `path`: draw(writer,
// painter) paints the pages, calling writer.newPage() between them. The file
// is complete when this returns.
template <typename Draw>
void drawPdfDirectly(const QString &path, Draw &&draw)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(DirectPdfDpi);
        writer.setTitle(QStringLiteral("Report in PDF"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        draw(writer, painter);
    }
    file.close();
}

} // namespace BenchSupport

#include <cstdlib>
#include <functional>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "platform/reportfonts.h"

namespace BenchSupport {

// Runs the registered benchmarks offscreen with the report fonts; `work`
// runs once the application stands and wraps the run itself (it calls the
// `run` it is given), so a bench can prepare data around it.
inline void runOffscreen(int &argc, char **argv, const std::function<void(const std::function<void()> &run)> &work = {})
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    ReportFonts::registerFonts();
    const std::function<void()> run = [&argc, argv] {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    };
    if (work)
        work(run);
    else
        run();
}

// The same over a fresh data folder whose tables `fill` fills first. `dir`
// and `tables` point at the folder and its tables while the benchmarks run.
inline void runOverDataFolder(int &argc, char **argv, QTemporaryDir *&dir, TableManagers *&tables,
                              const std::function<void()> &fill)
{
    runOffscreen(argc, argv, [&dir, &tables, &fill](const std::function<void()> &run) {
        QTemporaryDir folder;
        dir = &folder;
        DataDictionary::setDataFolder(folder.path());
        {
            TableManagers managers;
            tables = &managers;
            fill();
            run();
            tables = nullptr;
        }
        DataDictionary::setDataFolder({});
        dir = nullptr;
    });
}

} // namespace BenchSupport
