// A payment register of 20 000 wired documents (read by key from the
// database in chunks, each joined with its recipient and payment kind, one
// wrapped row per document, the running total at every page foot) through
// the report engine to the built-in PDF export, beside the same pages drawn
// by hand straight into a QPdfWriter. Prints both times and
// "ratio registers X" (the goal is 1.3 at most).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/benchsupport.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "payments/veskregister.h"
#include "platform/picture.h"
#include "platform/reportfonts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using BenchSupport::secondsSince;

constexpr int DocumentCount = 20000;
// Mean wall-clock seconds per iteration. Both means stay 0 until their benchmark finishes, which
// is how main tells a skipped or filtered run from a real one.
double g_report = 0;
double g_direct = 0;
QTemporaryDir *g_dir = nullptr;
TableManagers *g_tables = nullptr;
QList<Vesk> g_docs;
QString g_recipient;
DayNumber g_first = 0;
DayNumber g_last = 0;

// Runs through runOverDataFolder, before the benchmarks use g_docs. The recipient goes in before
// the documents, because every document takes its POTREB from recipient.NOMER as it stands after
// that insert.
void fillDatabase()
{
    Clients recipient;
    recipient.PAY_1 = u"Общество с ограниченной ответственностью \"Северные строительные материалы\""_s;
    g_tables->table<Clients>().value()->insert(recipient);
    g_recipient = recipient.PAY_1;
    Chem kind;
    // Matches the CHEM_VID of 1 given to each document below. The hand-drawn table writes the same
    // kind name as a literal, so the two texts must change together.
    kind.NUMBER = 1;
    kind.NAME = u"электронно"_s;
    g_tables->table<Chem>().value()->insert(kind);
    auto docs = g_tables->table<Vesk>().value();
    g_first = DayNumbers::fromDate(QDate(2026, 1, 1));
    // 2026 has 365 days, so first day + 364 is 31 December, the end date in the hand-drawn
    // heading.
    g_last = g_first + 364;
    for (int i = 0; i < DocumentCount; ++i) {
        Vesk v;
        v.NOMER = i + 1;
        // Spreads the documents over the year: i = 0, 365 and 730 all fall on 1 January. 20 000 is
        // 54 * 365 + 290, so the first 290 days get 55 documents and the rest 54. No date leaves
        // the period, which the printed-count check below relies on.
        v.DATEX = g_first + i % 365;
        v.D_BANK = v.DATEX + 1;
        v.YEAR = 2026;
        v.S1 = 100000 + qint64(i) * 1237;
        v.POTREB = recipient.NOMER;
        v.CHEM_VID = 1;
        v.QU1 = 5;
        v.SR1 = v.DATEX + 5;
        docs->insert(v);
    }
    // Read back in BY_DATE order, so the hand-drawn rows run by date and not in the order of
    // insertion.
    auto rows = docs->read(KeyRead<Vesk>{.key = Vesk::BY_DATE});
    for (const auto &r : rows.value())
        g_docs.append(r.rec);
}

void BM_RegisterThroughTheEngine(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        // The clock starts before the report is constructed, so its set-up, opening and export all
        // count.
        const auto start = std::chrono::steady_clock::now();
        VeskRegisterReport report(*g_tables, VeskRegisterKind::ByDate, g_first, g_last);
        report.eset().SKIPPREVIEW = ReportOutputMode::BuiltinPdf;
        // Starts as an error, so a run that ends without delivering a PDF is caught by the check
        // after runToEnd. It is handed over before start() and must outlive the run.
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
        // A register with fewer rows would be quicker and make the ratio meaningless, so the
        // benchmark stops and leaves g_report at 0.
        if (report.printedCount() != DocumentCount) {
            state.SkipWithError("not every document was printed");
            return;
        }
        // Taken before the file is deleted, so the clean-up is not timed.
        total += secondsSince(start);
        state.counters["pages"] = report.PageCount();
        QFile::remove(made.value());
    }
    g_report = total / double(state.iterations());
}

// The same table by hand: landscape A4, the heading and the column header on
// each page, one row per document, "ВСЕГО" at each page foot.
void BM_RegisterDrawnDirectly(benchmark::State &state)
{
    // Column widths in millimetres. They add up to 277, the 297 of landscape A4 less 10 on either
    // side, so the right edge is at 287, which the rules below use as a number.
    const double widths[] = {14, 18, 22, 34, 10, 22, 32, 22, 103};
    const QStringList captions = {u"№ п/п"_s, u"Номер"_s,       u"Дата"_s,    u"Сумма"_s,     u"Оч."_s,
                                  u"Срок"_s,  u"Вид платежа"_s, u"Выписка"_s, u"Получатель"_s};
    // Parsed once outside the loop; only the formatting of values is timed.
    const Picture date = Picture::parse(u"d06.b");
    const Picture amount = Picture::parse(u"n-18.2b");
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QString path = g_dir->filePath(u"direct.pdf"_s);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter first and the writer next, both before
            // file.close(), so the finished document is on file when the clock is read.
            QPdfWriter writer(&file);
            writer.setResolution(BenchSupport::DirectPdfDpi);
            // Set before the painter begins, since a layout changed later would only apply from
            // the next page. With zero margins, coordinates count from the paper's corner.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
            QPainter painter(&writer);
            const double mm = BenchSupport::DirectPdfDpi / 25.4;
            QFont body(u"Liberation Sans"_s);
            // 8 points turned into millimetres (about 2.82) and then into device units;
            // setPixelSize takes whole numbers, so the fraction is dropped.
            body.setPixelSize(int(8 * 25.4 / 72.0 * mm));
            // Thousandths of an inch in millimetres: 6.604 + 0.127 = 6.731.
            const double rowHeight = 260 * 25.4 / 1000.0 + 5 * 25.4 / 1000.0;
            // Rows must end by 196 mm; the total is drawn below that, from 197 to 202.
            const double bottom = 210 - 8 - 6;
            qint64 sum = 0;
            double y = 0;
            auto cell = [&](double x, double top, double w, double h, const QString &text, int flags) {
                painter.drawText(QRectF(x * mm, top * mm, w * mm, h * mm), flags | Qt::TextWordWrap, text);
            };
            // Sets y back to the top and leaves it at 10 + 12 + 10 = 32 mm, where the first row
            // goes. It must therefore run once at the start of each page.
            auto header = [&]() {
                y = 10;
                painter.setFont(body);
                cell(10, y, 277, 12, u"Реестр платежных документов за период с 01.01.2026 г. по 31.12.2026 г."_s,
                     Qt::AlignCenter);
                y += 12;
                double x = 10;
                for (int c = 0; c < 9; ++c) {
                    cell(x, y, widths[c], 10, captions[c], Qt::AlignCenter);
                    painter.drawLine(QPointF(x * mm, y * mm), QPointF(x * mm, (y + 10) * mm));
                    x += widths[c];
                }
                painter.drawLine(QPointF(10 * mm, (y + 10) * mm), QPointF(287 * mm, (y + 10) * mm));
                y += 10;
            };
            // sum is captured by reference and not reset between pages, so each foot shows the
            // total from the first document on.
            auto footer = [&]() {
                cell(10, bottom + 1, 62, 5, u"ВСЕГО"_s, Qt::AlignRight);
                cell(64, bottom + 1, 34, 5, amount.formatInt(sum, 2).trimmed(), Qt::AlignRight);
            };
            header();
            for (int i = 0; i < g_docs.size(); ++i) {
                // Tested before the row is drawn or added, so the foot covers just the rows above
                // it. From 32 mm, 24 rows reach 193.5 and a 25th would pass 196, which gives 834
                // pages for 20 000 documents.
                if (y + rowHeight > bottom) {
                    footer();
                    writer.newPage();
                    header();
                }
                const Vesk &d = g_docs[i];
                const QString cells[9] = {QString::number(i + 1),      QString::number(d.NOMER),
                                          date.formatDate(d.DATEX),    amount.formatInt(d.S1, 2).trimmed(),
                                          QString::number(d.QU1),      date.formatDate(d.SR1),
                                          u"электронно"_s,             date.formatDate(d.D_BANK),
                                          g_recipient};
                double x = 10;
                for (int c = 0; c < 9; ++c) {
                    // Text is inset 0.8 mm from the rules on all sides, so a 14 mm column leaves
                    // 12.4 mm for wrapping.
                    cell(x + 0.8, y + 0.8, widths[c] - 1.6, rowHeight - 1.6, cells[c], Qt::AlignLeft | Qt::AlignTop);
                    painter.drawLine(QPointF(x * mm, y * mm), QPointF(x * mm, (y + rowHeight) * mm));
                    x += widths[c];
                }
                // After the column loop x stands at 287, the right edge of the table.
                painter.drawLine(QPointF(10 * mm, (y + rowHeight) * mm), QPointF(x * mm, (y + rowHeight) * mm));
                y += rowHeight;
                sum += d.S1;
            }
            // The loop draws a foot only when a page is full, so the last page gets its own here.
            footer();
        }
        file.close();
        total += secondsSince(start);
    }
    g_direct = total / double(state.iterations());
}

// Two fixed iterations, as one run already draws hundreds of pages. Real time is reported, in line
// with the steady clock used for the ratio.
BENCHMARK(BM_RegisterDrawnDirectly)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RegisterThroughTheEngine)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::runOverDataFolder(argc, argv, g_dir, g_tables, fillDatabase);
    // Needs both means, which also keeps the division away from zero.
    if (g_direct > 0 && g_report > 0) {
        std::printf("direct pdf %.3f s, through the report engine %.3f s (%d documents)\n", g_direct, g_report,
                    DocumentCount);
        std::printf("ratio registers %.2f\n", g_report / g_direct);
    }
    return 0;
}
