/*
 * Keeps the period dialog's choice in four settings and turns it into a first and last day. load()
 * reads the raw numbers and restore() makes them valid, so an absent or damaged setting cannot
 * reach the dialog. period() then computes the days from the choice and the working date.
 */
#include "core/periodchoice.h"

#include <QDate>

#include "core/calendarmonth.h"
#include "platform/settings.h"

namespace {

// The setting object is created on first use and shared by load() and save(), so both use the same
// name.
const Setting<int> &kindSetting()
{
    static const Setting<int> s{QStringLiteral("AskPeriod1_Orlam"), 0};
    return s;
}
const Setting<int> &monthSetting()
{
    static const Setting<int> s{QStringLiteral("AskPeriod2_Orlam"), 0};
    return s;
}
const Setting<int> &quarterSetting()
{
    static const Setting<int> s{QStringLiteral("AskPeriod3_Orlam"), 0};
    return s;
}
const Setting<int> &yearSetting()
{
    static const Setting<int> s{QStringLiteral("AskPeriod4_Orlam"), 0};
    return s;
}

DayNumber dayOf(int year, int month, int day)
{
    return DayNumbers::fromDate(QDate(year, month, day));
}

} // namespace

int PeriodChoice::quarterOfMonth(int month)
{
    if (month >= 1 && month <= 3)
        return 1;
    if (month >= 4 && month <= 6)
        return 2;
    if (month >= 7 && month <= 9)
        return 3;
    return 4;
}

PeriodChoice PeriodChoice::restore(int storedKind, int storedMonth, int storedQuarter, int storedYear,
                                   DayNumber workDate)
{
    const QDate w = DayNumbers::toDate(workDate);
    PeriodChoice c;
    c.kind = storedKind >= 1 && storedKind <= 8 ? storedKind : 1;
    c.month = w.month();
    c.year = w.year();
    // Kinds 1 to 5 depend on the working date alone, so an old stored month or year is ignored for
    // them.
    if (c.kind >= 6) {
        if (storedMonth >= 1 && storedMonth <= 12)
            c.month = storedMonth;
        if (storedYear >= 1980 && storedYear <= 2050)
            c.year = storedYear;
    }
    // Must follow the choice of the month: stored month 5 without a valid stored quarter gives
    // quarter 2.
    c.quarter = quarterOfMonth(c.month);
    if (c.kind >= 6 && storedQuarter >= 1 && storedQuarter <= 4)
        c.quarter = storedQuarter;
    return c;
}

PeriodChoice PeriodChoice::load(DayNumber workDate)
{
    return restore(kindSetting().value(), monthSetting().value(), quarterSetting().value(),
                   yearSetting().value(), workDate);
}

void PeriodChoice::save() const
{
    kindSetting().setValue(kind);
    monthSetting().setValue(month);
    quarterSetting().setValue(quarter);
    yearSetting().setValue(year);
}

std::pair<DayNumber, DayNumber> PeriodChoice::period(DayNumber w) const
{
    const QDate d = DayNumbers::toDate(w);
    switch (kind) {
    case 2: {
        // The 9th gives 1, the 10th to the 19th give 10, and the 20th to the 31st give 20.
        const int day = d.day() < 10 ? 1 : d.day() < 20 ? 10 : 20;
        return {dayOf(d.year(), d.month(), day), w};
    }
    case 3:
        return {CalendarMonth::monthStart(w), w};
    case 4:
        return {CalendarMonth::quarterStart(w), w};
    case 5:
        return {CalendarMonth::yearStart(w), w};
    case 6: {
        // The members are public and may hold any number, so a month out of range falls back to
        // the working date's month.
        const int m = month >= 1 && month <= 12 ? month : d.month();
        return {dayOf(year, m, 1), dayOf(year, m, CalendarMonth::daysIn(year, m))};
    }
    case 7: {
        const int q = quarter >= 1 && quarter <= 3 ? quarter : 4;
        // The last month of the quarter: quarter 2 gives 6, so the period runs from 1 April to 30
        // June.
        const int last = q * 3;
        return {dayOf(year, last - 2, 1), dayOf(year, last, CalendarMonth::daysIn(year, last))};
    }
    case 8:
        return {dayOf(year, 1, 1), dayOf(year, 12, 31)};
    // Kind 1, and also any kind outside the known ones.
    default:
        return {w, w};
    }
}
