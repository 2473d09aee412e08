/*
 * Checks the six-week grid that CalendarMonth lays out for one month, and the date steps used
 * around it. Cells run from 1 to 42, seven to a week starting on Monday; firstCell places day 1,
 * and cell and cellOf translate between cells and dates. Dates are compared as day numbers, which
 * the day helper builds from year, month and day.
 */
#include "core/calendarmonth.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

DayNumber day(int y, int m, int d)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

using Kind = CalendarMonth::CellKind;

TEST(CalendarMonth, AMonthStartingOnMondayShowsAWeekOfThePreviousMonthFirst)
{
    const CalendarMonth jan(2024, 1);   // 01.01.2024 is a Monday
    // Monday would fit cell 1, but day 1 moves down a week so that the previous month is always
    // visible. The first cell therefore lies between 2 and 8.
    EXPECT_EQ(jan.firstCell(), 8);
    for (int cell = 1; cell <= 7; ++cell) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(jan.cell(cell).kind, Kind::Previous);
        EXPECT_EQ(jan.cell(cell).day, 24 + cell);        // 25 .. 31 December
        EXPECT_EQ(jan.cell(cell).date, day(2023, 12, 24 + cell));
    }
    EXPECT_EQ(jan.cell(8).kind, Kind::Current);
    EXPECT_EQ(jan.cell(8).day, 1);
    // The last day sits at 8 + 31 - 1 = 38, which leaves cells 39 to 42 for 1 to 4 February.
    EXPECT_EQ(jan.cell(38).day, 31);
    EXPECT_EQ(jan.cell(39).kind, Kind::Next);
    EXPECT_EQ(jan.cell(39).day, 1);
    EXPECT_EQ(jan.cell(39).date, day(2024, 2, 1));
    EXPECT_EQ(jan.cell(42).day, 4);
}

TEST(CalendarMonth, AMonthStartingOnThursdayShowsThreeDaysBefore)
{
    const CalendarMonth feb(2024, 2);   // 01.02.2024 is a Thursday, a leap February
    EXPECT_EQ(feb.firstCell(), 4);
    EXPECT_EQ(feb.cell(1).day, 29);
    EXPECT_EQ(feb.cell(3).day, 31);
    EXPECT_EQ(feb.cell(3).kind, Kind::Previous);
    EXPECT_EQ(feb.cell(4).kind, Kind::Current);
    EXPECT_EQ(feb.cell(4).date, day(2024, 2, 1));
    EXPECT_EQ(feb.cell(32).day, 29);
    EXPECT_EQ(feb.cell(33).kind, Kind::Next);
    EXPECT_EQ(feb.cellOf(day(2024, 2, 29)), 32);
    // The 1st of March is visible in cell 33, yet cellOf gives 0 for a date outside the month
    // itself.
    EXPECT_EQ(feb.cellOf(day(2024, 3, 1)), 0);
    // Cell numbers outside 1 to 42 give day 0 instead of failing.
    EXPECT_EQ(feb.cell(0).day, 0);
    EXPECT_EQ(feb.cell(43).day, 0);
}

// The day in a cell of the current month is cell - firstCell + 1: 30 - 8 + 1 = 23 for January
// 2024, 30 - 4 + 1 = 27 for February.
TEST(CalendarMonth, CellThirtyByMonth)
{
    struct Case { int year, month; Kind kind; int day; };
    const Case cases[] = {
        {2024, 1, Kind::Current, 23},   // first cell 8
        {2024, 2, Kind::Current, 27},   // first cell 4
        {2015, 2, Kind::Current, 24},   // Sunday the 1st: first cell 7, 28 days
        {2026, 2, Kind::Current, 24},   // Sunday the 1st as well
        {2021, 2, Kind::Current, 23},   // Monday the 1st: first cell 8, 28 days
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "." << c.year);
        const CalendarMonth m(c.year, c.month);
        EXPECT_EQ(m.cell(30).kind, c.kind);
        EXPECT_EQ(m.cell(30).day, c.day);
        // The cell after the last day always belongs to the next month.
        EXPECT_EQ(m.cell(m.firstCell() + m.daysInMonth()).kind, Kind::Next);
        // There is always such a cell, because the first cell is never below 2.
        EXPECT_EQ(m.cell(m.firstCell() - 1).kind, Kind::Previous);
    }
}

TEST(CalendarMonth, MovesOfTheSmallCalendar)
{
    // A Friday in the first quarter, so its week runs from Monday the 11th to Sunday the 17th.
    const DayNumber d = day(2024, 3, 15);
    EXPECT_EQ(CalendarMonth::quarterStart(d), day(2024, 1, 1));
    EXPECT_EQ(CalendarMonth::quarterEnd(d), day(2024, 3, 31));
    EXPECT_EQ(CalendarMonth::weekStart(d), day(2024, 3, 11));
    EXPECT_EQ(CalendarMonth::weekEnd(d), day(2024, 3, 17));
    EXPECT_EQ(CalendarMonth::monthStart(d), day(2024, 3, 1));
    EXPECT_EQ(CalendarMonth::monthEnd(d), day(2024, 3, 31));
    EXPECT_EQ(CalendarMonth::yearStart(d), day(2024, 1, 1));
    EXPECT_EQ(CalendarMonth::yearEnd(d), day(2024, 12, 31));
    EXPECT_EQ(CalendarMonth::quarterEnd(day(2024, 11, 2)), day(2024, 12, 31));
    // Sunday belongs to the week that started on Monday.
    EXPECT_EQ(CalendarMonth::weekStart(day(2024, 3, 17)), day(2024, 3, 11));
}

// A day that the target month lacks becomes its last day: 31 January plus one month is 29 February
// in 2024. Steps also carry over the year in both directions.
TEST(CalendarMonth, MonthAndYearStepsAtMonthEnds)
{
    struct Case { DayNumber from; int months; DayNumber to; };
    const Case cases[] = {
        {day(2024, 1, 31), 1, day(2024, 2, 29)},
        {day(2023, 3, 31), -1, day(2023, 2, 28)},
        {day(2024, 1, 15), -1, day(2023, 12, 15)},
        {day(2023, 12, 31), 1, day(2024, 1, 31)},
        {day(2024, 5, 31), 1, day(2024, 6, 30)},
        {day(2024, 2, 29), 12, day(2025, 2, 28)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << DayNumbers::toDate(c.from).toString(u"dd.MM.yyyy").toStdString() << " " << c.months);
        EXPECT_EQ(CalendarMonth::addMonths(c.from, c.months), c.to);
    }
    EXPECT_EQ(CalendarMonth::addYears(day(2024, 2, 29), -1), day(2023, 2, 28));
}

// Both limits are themselves allowed. A date beyond them is replaced by today, not moved to the
// nearer limit.
TEST(CalendarMonth, TheBigCalendarKeepsItsDateBetween1900And2100)
{
    const DayNumber today = DayNumbers::today();
    EXPECT_EQ(CalendarMonth::correctedBigDate(day(1900, 1, 1)), day(1900, 1, 1));
    EXPECT_EQ(CalendarMonth::correctedBigDate(day(2100, 1, 1)), day(2100, 1, 1));
    EXPECT_EQ(CalendarMonth::correctedBigDate(day(2099, 12, 31) + 1), day(2100, 1, 1));
    EXPECT_EQ(CalendarMonth::correctedBigDate(day(2100, 1, 2)), today);
    EXPECT_EQ(CalendarMonth::correctedBigDate(day(1899, 12, 31)), today);
    // Day number 0 lies below the range and gives today too.
    EXPECT_EQ(CalendarMonth::correctedBigDate(0), today);
}

} // namespace
