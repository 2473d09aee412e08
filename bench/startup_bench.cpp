// Whole-process start-up time of the program: start offscreen over an
// existing data folder, show the frame and quit (the program's switch
// --quit-after-show), beside a bare Qt main window with the same menu bar
// started the same way (this binary re-executed with --bare-window), the two
// taking turns. Prints the median time of each and their ratio; the aim is
// within 1.5 times.
//
// The program is looked up as ../bin/orlam beside this binary, or where the
// environment variable MERVO_ORLAM points.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "core/ui/framemenu.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The times of each run, in milliseconds; the median speaks for them, so a
// run slowed by the machine's other work does not.
struct Timing {
    std::vector<double> ms;
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};
Timing g_program;
Timing g_bare;
QTemporaryDir *g_home = nullptr;

int bareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    for (const FrameMenu::Menu &m : FrameMenu::menus()) {
        QMenu *menu = window.menuBar()->addMenu(m.title);
        for (const FrameMenu::Command &c : m.items)
            if (!c.control.isEmpty())
                menu->addAction(c.text);
    }
    QMenu *win = window.menuBar()->addMenu(u"&Окно"_s);
    for (const FrameMenu::Command &c : FrameMenu::windowMenuCommands())
        win->addAction(c.text);
    const FrameMenu::Menu help = FrameMenu::helpMenu();
    QMenu *helpMenu = window.menuBar()->addMenu(help.title);
    for (const FrameMenu::Command &c : help.items)
        if (!c.control.isEmpty())
            helpMenu->addAction(c.text);
    window.resize(1024, 700);
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    return app.exec();
}

QProcessEnvironment benchEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.remove(u"QT_QPA_PLATFORMTHEME"_s);
    env.insert(u"HOME"_s, g_home->path());
    env.insert(u"XDG_CONFIG_HOME"_s, g_home->path() + u"/.config"_s);
    env.insert(u"XDG_DATA_HOME"_s, g_home->path() + u"/.local/share"_s);
    env.insert(u"XDG_CACHE_HOME"_s, g_home->path() + u"/.cache"_s);
    return env;
}

QString programPath()
{
    const QString env = qEnvironmentVariable("MERVO_ORLAM");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../bin/orlam"_s);
}

QString dataFolder()
{
    return g_home->path() + u"/data"_s;
}

bool runOnce(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(benchEnvironment());
    p.setWorkingDirectory(dataFolder());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double timedRun(const QString &program, const QStringList &args)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = runOnce(program, args);
    const auto end = std::chrono::steady_clock::now();
    return ok ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

// The program and the bare window take turns, so both see the same load of
// a shared machine.
void BM_ProgramBesideBareWindow(benchmark::State &state)
{
    for (auto _ : state) {
        const double program = timedRun(programPath(), {u"--quit-after-show"_s});
        const double bare = timedRun(QCoreApplication::applicationFilePath(), {u"--bare-window"_s});
        if (program < 0 || bare < 0) {
            state.SkipWithError("a process did not start and quit cleanly");
            return;
        }
        g_program.ms.push_back(program);
        g_bare.ms.push_back(bare);
        state.SetIterationTime(program / 1000.0);
    }
    state.counters["bare_ms"] = g_bare.median();
}

BENCHMARK(BM_ProgramBesideBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--bare-window") == 0)
            return bareWindow(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    QDir().mkpath(dataFolder());
    if (!QFileInfo::exists(programPath())) {
        std::fprintf(stderr, "program not found: %s (set MERVO_ORLAM)\n", qPrintable(programPath()));
        return 1;
    }
    // The first start makes the data folder's files; the timed ones find them.
    if (!runOnce(programPath(), {u"--quit-after-show"_s})) {
        std::fprintf(stderr, "the program did not start and quit cleanly\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!g_program.ms.empty() && !g_bare.ms.empty()) {
        std::printf("program start, show, quit: %.1f ms (median)\n", g_program.median());
        std::printf("bare main window:          %.1f ms (median)\n", g_bare.median());
        std::printf("ratio: %.2f (goal: within 1.50)\n", g_program.median() / g_bare.median());
    }
    return 0;
}
