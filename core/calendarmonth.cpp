/*
 * Computes the 42-cell month grid and the date steps of the calendars by converting between day
 * numbers and QDate. The constructor fixes the month lengths and the cell of the 1st, and cell()
 * and cellOf() then map between cells and dates from those values alone. The month, quarter and
 * year moves return a date unchanged when it does not convert to a valid QDate, while the week
 * moves are plain arithmetic.
 */
#include "core/calendarmonth.h"

#include <QDate>

namespace {

QDate dateOf(DayNumber day)
{
    return DayNumbers::toDate(day);
}

DayNumber dayOf(int year, int month, int day)
{
    return DayNumbers::fromDate(QDate(year, month, day));
}

} // namespace

CalendarMonth::CalendarMonth(int year, int month) : m_year(year), m_month(month)
{
    m_days = daysIn(year, month);
    // January takes its leading days from December of the year before.
    m_previousDays = month == 1 ? daysIn(year - 1, 12) : daysIn(year, month - 1);
    // The weekday of the 1st as day number modulo 7 (0 Sunday .. 6 Saturday).
    const int k = int(((dayOf(year, month, 1) % 7) + 7) % 7);
    // Sunday to Wednesday (0 to 3) become cells 7 to 10, Thursday to Saturday stay 4 to 6. Even
    // from cell 10 a month of 31 days ends at cell 40, so it always fits.
    m_first = k < 4 ? k + 7 : k;
}

CalendarMonth CalendarMonth::of(DayNumber date)
{
    const QDate d = dateOf(date);
    if (!d.isValid())
        return CalendarMonth(1900, 1);
    return CalendarMonth(d.year(), d.month());
}

int CalendarMonth::daysIn(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

DayNumber CalendarMonth::dateOfDay(int day) const
{
    return dayOf(m_year, m_month, day);
}

CalendarMonth::Cell CalendarMonth::cell(int number) const
{
    Cell c;
    if (number < 1 || number > CellCount)
        return c;
    if (number < m_first) {
        c.kind = CellKind::Previous;
        // With the 1st in cell 7 after a month of 31 days, cells 1 to 6 show days 26 to 31.
        c.day = m_previousDays - m_first + 1 + number;
        // Counting day numbers back from the 1st crosses a year boundary without special handling.
        c.date = dateOfDay(1) - (m_first - number);
    } else if (number < m_first + m_days) {
        c.kind = CellKind::Current;
        c.day = number - m_first + 1;
        c.date = dateOfDay(c.day);
    } else {
        c.kind = CellKind::Next;
        c.day = number - (m_first + m_days) + 1;
        c.date = dateOfDay(m_days) + c.day;
    }
    return c;
}

int CalendarMonth::cellOf(DayNumber date) const
{
    const QDate d = dateOf(date);
    if (!d.isValid() || d.year() != m_year || d.month() != m_month)
        return 0;
    return m_first + d.day() - 1;
}

DayNumber CalendarMonth::addMonths(DayNumber date, int months)
{
    const QDate d = dateOf(date);
    if (!d.isValid())
        return date;
    // Months are counted from year 0 so that a step carries into the year: 31 January 2023 plus 1
    // gives 24277, which splits into 2023 and February, and the day is cut to 28. The split relies
    // on the index not being negative.
    int index = d.year() * 12 + (d.month() - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    return dayOf(year, month, qMin(d.day(), daysIn(year, month)));
}

DayNumber CalendarMonth::addYears(DayNumber date, int years)
{
    return addMonths(date, years * 12);
}

DayNumber CalendarMonth::weekStart(DayNumber date)
{
    // A weekDay of 3 puts the start two days back, and weekEnd() four days ahead, seven days in
    // all.
    return date - DayNumbers::weekDay(date) + 1;
}

DayNumber CalendarMonth::weekEnd(DayNumber date)
{
    return date + 7 - DayNumbers::weekDay(date);
}

DayNumber CalendarMonth::monthStart(DayNumber date)
{
    const QDate d = dateOf(date);
    return d.isValid() ? dayOf(d.year(), d.month(), 1) : date;
}

DayNumber CalendarMonth::monthEnd(DayNumber date)
{
    const QDate d = dateOf(date);
    return d.isValid() ? dayOf(d.year(), d.month(), d.daysInMonth()) : date;
}

DayNumber CalendarMonth::quarterStart(DayNumber date)
{
    const QDate d = dateOf(date);
    // Integer division finds the quarter: May gives (5 - 1) / 3 * 3 + 1 = 4, so April.
    return d.isValid() ? dayOf(d.year(), (d.month() - 1) / 3 * 3 + 1, 1) : date;
}

DayNumber CalendarMonth::quarterEnd(DayNumber date)
{
    const QDate d = dateOf(date);
    if (!d.isValid())
        return date;
    const int month = (d.month() - 1) / 3 * 3 + 3;
    return dayOf(d.year(), month, daysIn(d.year(), month));
}

DayNumber CalendarMonth::yearStart(DayNumber date)
{
    const QDate d = dateOf(date);
    return d.isValid() ? dayOf(d.year(), 1, 1) : date;
}

DayNumber CalendarMonth::yearEnd(DayNumber date)
{
    const QDate d = dateOf(date);
    return d.isValid() ? dayOf(d.year(), 12, 31) : date;
}

DayNumber CalendarMonth::bigLast()
{
    return dayOf(2100, 1, 1);
}

DayNumber CalendarMonth::correctedBigDate(DayNumber date)
{
    // Both limits are themselves accepted.
    if (date == 0 || date < BigFirst || date > bigLast())
        return DayNumbers::today();
    return date;
}
