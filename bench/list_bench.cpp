// The list of payment documents over 100 and over 100 000 records: opening
// it with its first screen shown, and jumping to its last screen (the list
// opens on its end when the setting variant asks so). Both must take about
// as long for 100 000 records as for 100: the ratios printed at the end are
// the figures to watch (goal 1.5 at most).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "core/vesk.h"
#include "platform/tablerowsource.h"
#include "platform/transaction.h"
#include "platform/ui/listview.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Format = u"{f=1 w=50 a=R h='Номер' p='@n_8' x}{f=2 w=70 h='Дата' p='@d17'}"
                       u"{f=3 w=90 a=R h='Сумма' p='@n-15.2' r}{f=4 w=200 h='Назначение' r}"_s;

struct Fixture
{
    QTemporaryDir dir;
    Table<Vesk> table;
    std::unique_ptr<TableRowSource<Vesk>> source;

    explicit Fixture(int rows)
    {
        table.open(dir.filePath(u"vesk.dat"_s));
        {
            Transaction tx(*table.database(), 30);
            for (int i = 1; i <= rows; ++i) {
                Vesk v;
                v.NUMBER = i;
                v.DATEX = 82000 + i / 50;
                v.YEAR = 2025;
                v.NOMER = i;
                v.S1 = qint64(i) * 1234;
                v.REMARK_1 = u"Оплата по счету № %1"_s.arg(i);
                table.insert(v);
            }
            tx.commit();
        }
        source = std::make_unique<TableRowSource<Vesk>>(&table, Vesk::KEY_1);
        source->addField(u"Номер"_s, [](const Vesk &v) { return v.NUMBER; });
        source->addField(u"Дата"_s, [](const Vesk &v) { return v.DATEX; });
        source->addField(u"Сумма"_s, [](const Vesk &v) { return v.S1; }, 2);
        source->addField(u"Назначение"_s, [](const Vesk &v) { return v.REMARK_1; });
    }
};

Fixture &fixture(int rows)
{
    static Fixture small(100);
    static Fixture large(100000);
    return rows <= 100 ? small : large;
}

// Opens the list and paints its first (or last) screen.
void openList(Fixture &f, bool atEnd)
{
    ListView view;
    view.resize(800, 600);
    view.setFormatText(Format);
    view.setSource(f.source.get());
    view.show();
    if (atEnd)
        view.toLast();
    else
        view.toFirst();
    view.grab();
    benchmark::DoNotOptimize(view.currentRow());
}

void BM_OpenFirstScreen(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        openList(f, false);
}

void BM_JumpToLastScreen(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state)
        openList(f, true);
}

BENCHMARK(BM_OpenFirstScreen)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpToLastScreen)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

// The median time of a list opening, in microseconds.
double median(Fixture &f, bool atEnd)
{
    std::vector<qint64> times;
    for (int i = 0; i < 31; ++i) {
        QElapsedTimer t;
        t.start();
        openList(f, atEnd);
        times.push_back(t.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double open100 = median(fixture(100), false);
    const double open100k = median(fixture(100000), false);
    const double last100 = median(fixture(100), true);
    const double last100k = median(fixture(100000), true);
    std::printf("open 100: %.0f us, open 100000: %.0f us\n", open100, open100k);
    std::printf("last 100: %.0f us, last 100000: %.0f us\n", last100, last100k);
    std::printf("ratio open %.2f\n", open100k / open100);
    std::printf("ratio last %.2f\n", last100k / last100);
    return 0;
}
