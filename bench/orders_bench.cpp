// 1 000 payment orders of a period printed by the payment order report (the
// documents read from the database in batches, each order drawn as form
// 0401060 into a page file, the report font applied) and written by the
// built-in PDF export, beside the same 1 000 orders drawn straight into a
// QPdfWriter. Prints both times and "ratio orders X" (the goal is 1.3 at
// most).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "core/brwmem.h"
#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/reportfont.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "payments/paymentorderlayout.h"
#include "payments/paymentorderpage.h"
#include "payments/paymentorderreport.h"
#include "payments/purposeblock.h"
#include "platform/pagerenderer.h"
#include "platform/reportfonts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using BenchSupport::secondsSince;

// One data set feeds two routes to a PDF. fillDatabase stores the orders as documents and keeps
// the same orders in g_inputs; the report route reads them back from the tables by date range, the
// direct route draws g_inputs without touching the database. Both use the same output settings and
// layout options, so the difference lies in the route. Each benchmark leaves its mean time in a
// global, which main turns into the ratio.
constexpr int OrderCount = 1000;
double g_report = 0;
double g_direct = 0;
QTemporaryDir *g_dir = nullptr;
TableManagers *g_tables = nullptr;
QList<PaymentOrderInput> g_inputs;
DayNumber g_first = 0;
DayNumber g_last = 0;

// Used by both routes: the report takes the whole set, while the direct route needs it for the
// font. SKIPPREVIEW is what sends the report to the built-in PDF export, whose file the benchmark
// waits for.
ReportOutputSettings outputSettings()
{
    ReportOutputSettings eset;
    eset.SKIPPREVIEW = ReportOutputMode::BuiltinPdf;
    eset.FONTNAME = u"Times New Roman"_s;
    eset.LINEW = 3;
    return eset;
}

::SetUp setting()
{
    ::SetUp s;
    // The report is constructed with these options and the direct route lays out each order with
    // them, so a change here affects both sides alike.
    s.CHECKBANK = 0;
    s.FORMATS = 14;
    s.FORMATNOMERPP = 1;
    s.FORMATDATE = 6;
    return s;
}

// Needs g_tables to be set already. The clients go in before the documents, which refer to them by
// NOMER.
void fillDatabase()
{
    Clients payer;
    payer.PAY_1 = u"Общество с ограниченной ответственностью \"Северные строительные материалы\""_s;
    payer.INN = u"7701234567"_s;
    payer.KPP = u"770101001"_s;
    payer.COUNT1 = u"40702810900000000001"_s;
    payer.BANK1 = u"ПАО Сбербанк г. Москва"_s;
    payer.BIK1 = u"044525225"_s;
    payer.COUNT2 = u"30101810400000000225"_s;
    // Starts as a copy of the payer, so whatever is not overwritten below, such as KPP, is the
    // same for both clients.
    Clients recipient = payer;
    recipient.PAY_1 = u"УФК по г. Москве (ИФНС России № 1 по г. Москве)"_s;
    recipient.INN = u"7701000001"_s;
    recipient.BANK1 = u"ГУ Банка России по ЦФО//УФК по г. Москве г. Москва"_s;
    recipient.BIK1 = u"004525988"_s;
    recipient.COUNT1 = u"03100643000000017300"_s;
    recipient.COUNT2 = u"40102810545370000003"_s;
    auto clients = g_tables->table<Clients>().value();
    clients->insert(payer);
    clients->insert(recipient);

    auto docs = g_tables->table<Vesk>().value();
    g_first = DayNumbers::fromDate(QDate(2026, 1, 1));
    // The last day of 2026: the first day plus 364 covers all 365 days, and the report's range
    // uses both ends.
    g_last = g_first + 364;
    for (int i = 0; i < OrderCount; ++i) {
        Vesk v;
        v.NOMER = i + 1;
        // The dates wrap round the year and so stay within g_first and g_last. With 1000 orders,
        // days 0 to 269 get three orders and days 270 to 364 get two; order 365 falls on the first
        // day again.
        v.DATEX = g_first + i % 365;
        v.YEAR = 2026;
        v.S1 = 100000 + qint64(i) * 1237;
        v.PAY = payer.NOMER;
        v.POTREB = recipient.NOMER;
        v.QU1 = 5;
        v.SR1 = v.DATEX + 5;
        v.STATUS = 1;
        v.ERASE_2 = u"18810177190123456789"_s;
        PurposeBlock block;
        block.REMARK = u"Налог на доходы физических лиц за %1 2026 года по расчету 6-НДФЛ, удержан с заработной "
                       u"платы работников основного подразделения"_s.arg(i);
        block.P104 = u"18210102010011000110"_s;
        block.P105 = u"45382000"_s;
        block.P106 = u"ТП"_s;
        block.P107 = u"МС.01.2026"_s;
        block.P108 = u"0"_s;
        block.P109 = u"0"_s;
        block.P110 = u"0"_s;
        // The purpose text and the fields P104 to P110 are packed into the document's single
        // REMARK_1 field.
        v.REMARK_1 = block.join();
        docs->insert(v);
        // Keeps the order with its two clients in memory, so the direct route draws the same data
        // without any reading.
        g_inputs.append(PaymentOrderInput{v, payer, recipient, u"электронно"_s});
    }
}

void BM_OrdersThroughTheReport(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PaymentOrderReport report(*g_tables, setting());
        report.setRange(g_first, g_last);
        report.eset() = outputSettings();
        // Starts as an error and is replaced when the export delivers its file name. If no PDF
        // comes out, the check after runToEnd() therefore fails. The catcher has to be in place
        // before the report starts.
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
        // Guards the comparison: a report that missed some documents would look faster than it is.
        if (report.printedDocuments() != OrderCount) {
            state.SkipWithError("not every order was printed");
            return;
        }
        // The time is taken before the file is measured and deleted, so neither counts in the
        // ratio. The early returns above leave g_report at 0, and main then prints no ratio.
        total += secondsSince(start);
        state.counters["MB"] = double(QFile(made.value()).size()) / 1e6;
        QFile::remove(made.value());
    }
    g_report = total / double(state.iterations());
}

void BM_OrdersDrawnDirectly(benchmark::State &state)
{
    double total = 0;
    const ReportOutputSettings eset = outputSettings();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QString path = g_dir->filePath(u"direct.pdf"_s);
        BenchSupport::drawPdfDirectly(path, [&eset](QPdfWriter &writer, QPainter &painter) {
            PageRenderer renderer;
            const ::SetUp s = setting();
            for (int i = 0; i < g_inputs.size(); ++i) {
                // A QPdfWriter begins with its first page open, so 1000 orders need 999 new pages;
                // a call for order 0 would leave a blank page in front.
                if (i > 0)
                    writer.newPage();
                ReportPage page;
                PaymentOrderPage::draw(page, PaymentOrderLayout::build(g_inputs[i], s), eset.FONTNAME);
                ApplyReportFont(eset, page);
                renderer.draw(painter, page);
            }
        });
        total += secondsSince(start);
        state.counters["MB"] = double(QFile(path).size()) / 1e6;
    }
    g_direct = total / double(state.iterations());
}

BENCHMARK(BM_OrdersDrawnDirectly)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_OrdersThroughTheReport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::runOverDataFolder(argc, argv, g_dir, g_tables, fillDatabase);
    // Either value is still 0 if its benchmark failed or was filtered out on the command line;
    // this also keeps the division from having a zero divisor.
    if (g_direct > 0 && g_report > 0) {
        std::printf("direct pdf %.3f s, through the payment order report %.3f s (%d orders)\n", g_direct, g_report,
                    OrderCount);
        std::printf("ratio orders %.2f\n", g_report / g_direct);
    }
    return 0;
}
