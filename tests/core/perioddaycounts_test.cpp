/*
 * Checks the counting of weekdays, working days and rest days in a period whose two ends both
 * belong to it. Fixed months and single days pin the exact numbers, and a day-by-day walk confirms
 * the weekday counts for longer spans.
 */
#include "core/perioddaycounts.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

DayNumber day(int y, int m, int d)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

TEST(PeriodDayCounts, January2024)
{
    const PeriodDayCounts c = PeriodDayCounts::count(day(2024, 1, 1), day(2024, 1, 31));
    EXPECT_EQ(c.total, 31);
    // The month starts on a Monday and 31 is 4 * 7 + 3, so Monday to Wednesday come five times.
    // Five-day work is 5+5+5+4+4 = 23, and the four Saturdays make it 27 for six days.
    EXPECT_EQ(c.weekdays, (std::array<int, 7>{5, 5, 5, 4, 4, 4, 4}));
    EXPECT_EQ(c.fiveDayWork, 23);
    EXPECT_EQ(c.fiveDayRest, 8);
    EXPECT_EQ(c.sixDayWork, 27);
    EXPECT_EQ(c.sixDayRest, 4);
}

TEST(PeriodDayCounts, OneSundayAndOneSaturday)
{
    const PeriodDayCounts sunday = PeriodDayCounts::count(day(2024, 1, 7), day(2024, 1, 7));
    EXPECT_EQ(sunday.total, 1);
    EXPECT_EQ(sunday.weekdays, (std::array<int, 7>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(sunday.fiveDayWork, 0);
    EXPECT_EQ(sunday.fiveDayRest, 1);
    EXPECT_EQ(sunday.sixDayWork, 0);
    EXPECT_EQ(sunday.sixDayRest, 1);

    const PeriodDayCounts saturday = PeriodDayCounts::count(day(2024, 1, 6), day(2024, 1, 6));
    EXPECT_EQ(saturday.fiveDayRest, 1);
    EXPECT_EQ(saturday.sixDayWork, 1);
}

TEST(PeriodDayCounts, MatchesADayByDayWalkOverLongPeriods)
{
    // Lengths on and beside whole weeks test the leftover days: 1000 is 142 weeks and 6 days.
    for (int length : {1, 6, 7, 8, 13, 14, 366, 1000}) {
        SCOPED_TRACE(length);
        const DayNumber start = day(2023, 5, 17);
        const DayNumber end = start + length - 1;
        std::array<int, 7> walked{};
        for (DayNumber d = start; d <= end; ++d)
            ++walked[size_t(DayNumbers::toDate(d).dayOfWeek() - 1)];
        const PeriodDayCounts c = PeriodDayCounts::count(start, end);
        EXPECT_EQ(c.weekdays, walked);
        EXPECT_EQ(c.fiveDayWork + c.fiveDayRest, length);
    }
}

TEST(PeriodDayCounts, AnEndBeforeTheStartCountsNoDay)
{
    const PeriodDayCounts c = PeriodDayCounts::count(day(2024, 1, 10), day(2024, 1, 9));
    EXPECT_EQ(c.total, 0);
    EXPECT_EQ(c.weekdays, (std::array<int, 7>{}));
}

} // namespace
