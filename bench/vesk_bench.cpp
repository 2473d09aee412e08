// The document list's model over 100 and over 100 000 documents: opening,
// switching the six tabs and jumping to the end should cost about the same
// (the list reads a window of rows by key and never counts). The totals and
// the search read every document of the period: their time is printed per
// 1 000 documents. The last line is "ratio open X": the 100 000 open over
// the 100 open (goal: at most 1.5).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "payments/purposeblock.h"
#include "payments/sumdocuments.h"
#include "payments/veskrowsource.h"
#include "platform/daynumber.h"
#include "platform/fieldtext.h"
#include "platform/listformat.h"
#include "platform/transaction.h"
#include "platform/ui/windowedlistmodel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const DayNumber First = DayNumbers::fromDate(QDate(2024, 1, 1));

// One generated database. dir is declared before tables, so on destruction the tables are released
// first and the temporary folder is removed after them.
struct DataSet
{
    QTemporaryDir dir;
    std::unique_ptr<TableManagers> tables;
    int count = 0;
    DayNumber last = 0;
};

// Index 0 is the set of 100 documents, index 1 the set of 100 000. Both stay null until main has
// filled the sets, so no benchmark body may run before that.
DataSet *g_sets[2] = {};

void fill(DataSet &set, int count)
{
    // The folder is set before the managers are created, and the three tables are fetched in this
    // call, before the fill of the next set changes the folder again.
    DataDictionary::setDataFolder(set.dir.path());
    set.tables = std::make_unique<TableManagers>();
    set.count = count;
    Table<Vesk> &docs = *set.tables->table<Vesk>().value();
    Table<Clients> &clients = *set.tables->table<Clients>().value();
    Table<Vid> &vids = *set.tables->table<Vid>().value();
    Transaction tx(*docs.database(), 30);
    for (int c = 1; c <= 300; ++c) {
        Clients cl;
        cl.NOMER = c;
        cl.PAY_1 = u"ООО Контрагент номер %1"_s.arg(c);
        cl.NAME = u"Контрагент %1"_s.arg(c);
        cl.INN = QString::number(7700000000LL + c);
        clients.insert(cl);
    }
    for (int v = 1; v <= 10; ++v) {
        Vid p;
        p.NUMBER = quint16(v);
        p.NAME = u"Проект %1"_s.arg(v);
        vids.insert(p);
    }
    // Documents spread over two years, a third of them unwired.
    const int days = 730;
    for (int i = 0; i < count; ++i) {
        Vesk d;
        d.NUMBER = i + 1;
        // Dates rise evenly with the index: with 100 documents, i = 50 gives 50 * 730 / 100 = 365
        // days after First. The 64-bit product keeps larger counts from overflowing int.
        d.DATEX = First + int(qint64(i) * days / std::max(1, count));
        d.YEAR = DayNumbers::toDate(d.DATEX).year();
        d.NOMER = i + 1;
        // Client and project keys wrap around within the rows inserted above: i = 300 gives client
        // 1 again. The set of 100 therefore refers to clients 1 to 100 only.
        d.POTREB = 1 + i % 300;
        d.PAY = 1;
        d.VID = quint16(1 + i % 10);
        d.S1 = 10000 + (i * 37) % 900000;
        d.D_BANK = i % 3 == 0 ? 0 : d.DATEX + 1;
        PurposeBlock b;
        b.REMARK = u"Оплата по счету %1 за товары и услуги, в том числе НДС"_s.arg(i);
        d.REMARK_1 = b.join();
        docs.insert(d);
        set.last = std::max(set.last, d.DATEX);
    }
    tx.commit();
}

ListFormat format()
{
    return *ListFormat::parse(u"{f=3 w=44 p='n04b'}{f=4 w=70 p='d6.b'}{f=6 w=90 p='d6.b'}{f=7 w=180}{f=9 w=90 p='n17.2b'}{f=19 w=180}"_s);
}

struct Model
{
    explicit Model(DataSet &set)
        : source(set.tables->table<Vesk>().value(), set.tables->table<Clients>().value(),
                 set.tables->table<Vid>().value())
    {
        source.setTab(VeskRowSource::PeriodTab, First, set.last + 1);
        model.setFormat(format());
        model.setSource(&source);
    }
    // Declared before model, which is given its address: members are destroyed in reverse order,
    // so the source outlives the model that points to it.
    VeskRowSource source;
    WindowedListModel model;
};

DataSet &setOf(const benchmark::State &state)
{
    // Any argument other than 100 selects the large set, so a new Arg value needs its own set and
    // its own case here.
    return *g_sets[state.range(0) == 100 ? 0 : 1];
}

void touch(WindowedListModel &m)
{
    for (int r = 0; r < std::min(30, m.rowCount()); ++r)
        benchmark::DoNotOptimize(m.displayText(r, 3));
}

void BM_Open(benchmark::State &state)
{
    DataSet &set = setOf(state);
    for (auto _ : state) {
        // The model is built inside the timed loop, so creating and destroying the source and the
        // window is part of each measurement.
        Model m(set);
        m.model.toFirst();
        touch(m.model);
    }
}
BENCHMARK(BM_Open)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SwitchTabs(benchmark::State &state)
{
    DataSet &set = setOf(state);
    Model m(set);
    for (auto _ : state) {
        // One iteration covers all six tabs, so the reported time is for six switches, not one.
        for (int tab = 1; tab <= 6; ++tab) {
            m.source.setTab(tab, First, set.last + 1, 5, 3);
            m.model.toFirst();
            touch(m.model);
        }
    }
}
BENCHMARK(BM_SwitchTabs)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_JumpToEnd(benchmark::State &state)
{
    DataSet &set = setOf(state);
    Model m(set);
    for (auto _ : state) {
        // Going back first makes each jump start from the beginning; otherwise later iterations
        // would already stand at the end. The way back is timed as well.
        m.model.toFirst();
        m.model.toLast();
        touch(m.model);
    }
}
BENCHMARK(BM_JumpToEnd)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TotalsAll(benchmark::State &state)
{
    DataSet &set = *g_sets[1];
    Table<Vesk> &docs = *set.tables->table<Vesk>().value();
    for (auto _ : state)
        benchmark::DoNotOptimize(SumDocuments::run(docs, {SumDocuments::All, First, set.last + 1}).value());
    state.counters["docs"] = set.count;
}
BENCHMARK(BM_TotalsAll)->Unit(benchmark::kMillisecond);

void BM_SearchAll(benchmark::State &state)
{
    DataSet &set = *g_sets[1];
    Model m(set);
    // A mask nothing matches: every document of the period is read and joined.
    m.source.setSearchMask(FieldText::searchMask(u"нет такого текста"_s));
    for (auto _ : state) {
        m.model.toFirst();
        benchmark::DoNotOptimize(m.model.rowCount());
    }
    state.counters["docs"] = set.count;
}
BENCHMARK(BM_SearchAll)->Unit(benchmark::kMillisecond);

// runs must be at least 1. An odd count gives a true middle value: 51 runs take index 25 of the
// sorted times, 5 runs index 2; an even count takes the upper of the two middle ones. A few slow
// runs hardly move the result.
double medianMs(const std::function<void()> &f, int runs)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer c;
        c.start();
        f();
        t.push_back(double(c.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    DataSet small;
    DataSet large;
    fill(small, 100);
    fill(large, 100000);
    g_sets[0] = &small;
    g_sets[1] = &large;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto open = [](DataSet &set) {
        // The returned function refers to the set itself, which lives until main ends, and repeats
        // the work of one BM_Open iteration.
        return [&set] {
            Model m(set);
            m.model.toFirst();
            touch(m.model);
        };
    };
    const double open100 = medianMs(open(small), 51);
    const double open100k = medianMs(open(large), 51);
    Table<Vesk> &docs = *large.tables->table<Vesk>().value();
    const double totals = medianMs([&] { SumDocuments::run(docs, {SumDocuments::All, First, large.last + 1}); }, 5);
    // Built and masked outside the timed function, so only toFirst is measured.
    Model searching(large);
    searching.source.setSearchMask(FieldText::searchMask(u"нет такого текста"_s));
    const double search = medianMs([&] { searching.model.toFirst(); }, 5);
    // The time of one pass is scaled by the document count: 250 ms over 100 000 documents prints
    // as 2.500.
    std::printf("totals %.3f ms per 1000 documents\n", totals * 1000.0 / large.count);
    std::printf("search %.3f ms per 1000 documents\n", search * 1000.0 / large.count);
    std::printf("ratio open %.2f\n", open100 > 0 ? open100k / open100 : 0.0);
    DataDictionary::setDataFolder({});
    return 0;
}
