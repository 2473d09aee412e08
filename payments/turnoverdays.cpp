/*
 * Adds up wired documents by day for one or two months and words the chart's captions. Each month
 * is read through the date key into its own array indexed by day, and the arrays are then merged
 * into one row per day. A read error ends the work and goes back to the caller.
 */
#include "payments/turnoverdays.h"

#include <QDate>

#include "platform/daynumber.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds the month's wired documents into `sums` (by day, 1-based).
Result<bool> addMonth(Table<Vesk> &docs, TurnoverMonth m, std::vector<qint64> &sums)
{
    // A month or year that makes no date counts as a month without documents, not as an error.
    const QDate start(m.year, m.month, 1);
    if (!start.isValid())
        return false;
    Vesk lower;
    lower.DATEX = DayNumbers::fromDate(start);
    Vesk upper;
    // The last day of the month: for February 2024, 1 March less one day is the 29th.
    upper.DATEX = DayNumbers::fromDate(start.addMonths(1).addDays(-1));
    bool any = false;
    auto r = docs.forEach(KeyRead<Vesk>{.key = Vesk::BY_DATE, .lower = &lower, .lowerParts = 1, .upper = &upper,
                                        .upperParts = 1, .filter = [](const Vesk &d) { return d.D_BANK != 0; }},
                          [&](const TableRow<Vesk> &row) {
                              const int day = DayNumbers::toDate(row.rec.DATEX).day();
                              // The caller's 32 slots already cover days 1 to 31; slot 0 stays
                              // unused.
                              if (size_t(day) >= sums.size())
                                  sums.resize(size_t(day) + 1, 0);
                              sums[size_t(day)] += row.rec.S1;
                              // Set even for a zero amount, so such a month still gets its rows.
                              any = true;
                              return true;
                          });
    if (!r)
        return r.error();
    return any;
}

int daysIn(TurnoverMonth m)
{
    const QDate d(m.year, m.month, 1);
    return d.isValid() ? d.daysInMonth() : 0;
}

} // namespace

Result<std::vector<TurnoverDay>> turnoverDays(Table<Vesk> &docs, TurnoverMonth first,
                                              std::optional<TurnoverMonth> second)
{
    std::vector<qint64> one(32, 0);
    std::vector<qint64> two(32, 0);
    auto a = addMonth(docs, first, one);
    if (!a)
        return a.error();
    bool any = a.value();
    if (second) {
        auto b = addMonth(docs, *second, two);
        if (!b)
            return b.error();
        any = any || b.value();
    }
    std::vector<TurnoverDay> days;
    if (!any)
        return days;
    // February beside March gives 31 rows, with zeros for February's missing days. The arrays hold
    // 32 entries, so the index stays in range.
    const int n = std::max(daysIn(first), second ? daysIn(*second) : 0);
    for (int d = 1; d <= n; ++d)
        days.push_back({d, one[size_t(d)], two[size_t(d)]});
    return days;
}

QString turnoverSeriesName(TurnoverMonth m)
{
    // Form 5 is the capitalised month name; the caption below uses form 4, in lower case.
    return MonthName(m.month, 5) + u" "_s + QString::number(m.year) + u" г."_s;
}

QString turnoverCaption(TurnoverMonth first, std::optional<TurnoverMonth> second)
{
    QString text = u"Оборот по платежкам за "_s + MonthName(first.month, 4) + u" "_s + QString::number(first.year)
        + u" г."_s;
    if (second)
        text += u" и "_s + MonthName(second->month, 4) + u" "_s + QString::number(second->year) + u" г."_s;
    return text;
}
