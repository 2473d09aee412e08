// Whole-process start-up time of the program: start offscreen over an
// existing data folder, show the frame and quit (the program's switch
// --quit-after-show), beside a bare Qt main window with the same menu bar
// started the same way (this binary re-executed with --bare-window).
// Prints both times and their ratio; the aim is within 1.5 times.
//
// The program is looked up as ../bin/orlam beside this binary, or where the
// environment variable MERVO_ORLAM points.
#include <chrono>
#include <cstdio>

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

struct Timing {
    double totalMs = 0;
    qint64 runs = 0;
    double mean() const { return runs ? totalMs / double(runs) : 0; }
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

void timeRuns(benchmark::State &state, const QString &program, const QStringList &args, Timing &timing)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = runOnce(program, args);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("the process did not start and quit cleanly");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        timing.totalMs += ms;
        ++timing.runs;
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_ProgramStartShowQuit(benchmark::State &state)
{
    timeRuns(state, programPath(), {u"--quit-after-show"_s}, g_program);
}

void BM_BareMainWindowStartShowQuit(benchmark::State &state)
{
    timeRuns(state, QCoreApplication::applicationFilePath(), {u"--bare-window"_s}, g_bare);
}

BENCHMARK(BM_ProgramStartShowQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareMainWindowStartShowQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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

    if (g_program.runs && g_bare.runs) {
        std::printf("program start, show, quit: %.1f ms\n", g_program.mean());
        std::printf("bare main window:          %.1f ms\n", g_bare.mean());
        std::printf("ratio: %.2f (goal: within 1.50)\n", g_program.mean() / g_bare.mean());
    }
    return 0;
}
