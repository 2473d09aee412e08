/*
 * Pins the conversion between calendar dates and day numbers, and between times and hundredths of
 * a second. Fixed anchor days settle where counting starts; a sweep over two centuries then checks
 * that the conversions undo each other.
 */
#include "platform/daynumber.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {

struct Anchor {
    const char *name;
    DayNumber day;
    QDate date;
};

TEST(DayNumber, AnchorsConvertBothWays)
{
    const Anchor anchors[] = {
        {"zero is 28.12.1800", 0, QDate(1800, 12, 28)},
        {"1900", 36163, QDate(1900, 1, 1)},
        {"1970", 61730, QDate(1970, 1, 1)},
        {"build date", 82416, QDate(2026, 8, 21)},
        {"2090", 105560, QDate(2090, 1, 1)},
    };
    for (const Anchor &a : anchors) {
        SCOPED_TRACE(a.name);
        if (a.day > 0) {
            EXPECT_EQ(DayNumbers::fromDate(a.date), a.day);
            EXPECT_EQ(DayNumbers::toDate(a.day), a.date);
        } else {
            // Day 0 falls on a real calendar day, yet toDate gives an invalid date for it. That
            // matches fromDate, which turns an invalid date into 0.
            EXPECT_FALSE(DayNumbers::toDate(a.day).isValid());
        }
    }
    EXPECT_EQ(DayNumbers::weekDay(0), 7);          // 28.12.1800 was a Sunday
    // 82416 = 7 * 11773 + 5, so the remainder is the weekday; a remainder of 0 is reported as 7,
    // as QDate numbers Sunday.
    EXPECT_EQ(DayNumbers::weekDay(82416), 5);      // 21.08.2026 is a Friday
    EXPECT_EQ(DayNumbers::fromDate(QDate()), 0);
}

TEST(DayNumber, RoundTripOver1900To2100)
{
    const DayNumber first = DayNumbers::fromDate(QDate(1900, 1, 1));
    const DayNumber last = DayNumbers::fromDate(QDate(2100, 12, 31));
    for (DayNumber d = first; d <= last; ++d) {
        const QDate date = DayNumbers::toDate(d);
        ASSERT_EQ(DayNumbers::fromDate(date), d);
        ASSERT_EQ(DayNumbers::weekDay(d), date.dayOfWeek());
    }
    // 2000 is a leap year and 2100 is not, by the rule for centuries.
    EXPECT_EQ(DayNumbers::toDate(DayNumbers::fromDate(QDate(2000, 2, 28)) + 1), QDate(2000, 2, 29));
    EXPECT_EQ(DayNumbers::toDate(DayNumbers::fromDate(QDate(2100, 2, 28)) + 1), QDate(2100, 3, 1));
}

TEST(DayNumber, TimesAreHundredthsAfterMidnight)
{
    EXPECT_EQ(DayNumbers::fromTime(QTime(0, 0)), 0);
    EXPECT_EQ(DayNumbers::fromTime(QTime(12, 30, 15, 420)), (12 * 3600 + 30 * 60 + 15) * 100 + 42);
    // 4500042 / 100 is 45000 s, which is 12:30:00, and the 42 hundredths left become 420 ms.
    EXPECT_EQ(DayNumbers::toTime(4500042), QTime(12, 30, 0, 420));
}

} // namespace
