#pragma once

#include "platform/daynumber.h"

// The month grid of the small calendar and the date moves of both
// calendars, without a window.
//
// The grid has 42 cells, six rows of seven from Monday to Sunday, numbered
// 1 to 42. The 1st of the month stands in the first row when it is a
// Thursday to Sunday and in the second row when it is a Monday to Wednesday,
// so at least three days of the previous month are always shown; the cells
// after the month's last day show the next month.
class CalendarMonth
{
public:
    static constexpr int CellCount = 42;

    enum class CellKind { Previous, Current, Next };
    struct Cell
    {
        int day = 0;
        CellKind kind = CellKind::Current;
        DayNumber date = 0;
    };

    CalendarMonth(int year, int month);
    // The month that holds `date`.
    static CalendarMonth of(DayNumber date);

    int year() const { return m_year; }
    int month() const { return m_month; }
    int daysInMonth() const { return m_days; }
    // The cell of the 1st (4 to 10).
    int firstCell() const { return m_first; }
    // Cell 1 to 42; a cell outside gives an empty cell.
    Cell cell(int number) const;
    // The cell that shows `date` as a day of this month, 0 when it is not one.
    int cellOf(DayNumber date) const;
    DayNumber dateOfDay(int day) const;

    static int daysIn(int year, int month);

    // Moves of the calendars. A month or year step keeps the day, or gives
    // the target month's last day when the day does not exist there
    // (31 January plus one month is the last day of February).
    static DayNumber addMonths(DayNumber date, int months);
    static DayNumber addYears(DayNumber date, int years);
    static DayNumber weekStart(DayNumber date);
    static DayNumber weekEnd(DayNumber date);
    static DayNumber monthStart(DayNumber date);
    static DayNumber monthEnd(DayNumber date);
    // Quarters start in January, April, July and October.
    static DayNumber quarterStart(DayNumber date);
    static DayNumber quarterEnd(DayNumber date);
    static DayNumber yearStart(DayNumber date);
    static DayNumber yearEnd(DayNumber date);

    // The big calendar keeps its date between 01.01.1900 and 01.01.2100: a
    // date outside, or 0, becomes the computer's date of today.
    static constexpr DayNumber BigFirst = DayNumbers::Min1900;
    static DayNumber bigLast();
    static DayNumber correctedBigDate(DayNumber date);

private:
    int m_year;
    int m_month;
    int m_days;
    int m_previousDays;
    int m_first;
};
