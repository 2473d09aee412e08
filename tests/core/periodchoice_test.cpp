/*
 * Checks how stored numbers become a usable period choice and how that choice becomes a first and
 * a last day. The numbers pass through restore, where the day w supplies whatever is missing or
 * refused, and period(w) then gives the two days. The settings test takes the same road through
 * save and load.
 */
#include "core/periodchoice.h"

#include <QDate>
#include <QSettings>

#include <gtest/gtest.h>

#include "platform/settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

DayNumber day(int y, int m, int d)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

TEST(PeriodChoice, KindsFromStoredValues)
{
    // Values taken from w show up as month 8, quarter 3 and year 2025 in the expected choices.
    const DayNumber w = day(2025, 8, 19);
    struct Case {
        const char *name;
        int kind, month, quarter, year;
        PeriodChoice expected;
        DayNumber start, end;
    };
    // Kind 3 ignores the stored 7, 3, 2020 and takes all three from w. Kind 7 without a quarter
    // keeps month 11 and year 2023 and gets quarter 4, the one holding November.
    const Case cases[] = {
        {"nothing stored", 0, 0, 0, 0, {1, 8, 3, 2025}, w, w},
        {"kind 6, February 2024", 6, 2, 0, 2024, {6, 2, 1, 2024}, day(2024, 2, 1), day(2024, 2, 29)},
        {"a stale month of kind 3", 3, 7, 3, 2020, {3, 8, 3, 2025}, day(2025, 8, 1), w},
        {"a year past the accepted range", 8, 0, 0, 2060, {8, 8, 3, 2025}, day(2025, 1, 1), day(2025, 12, 31)},
        {"kind 2 on the 19th", 2, 0, 0, 0, {2, 8, 3, 2025}, day(2025, 8, 10), w},
        {"a bad kind", 9, 5, 2, 2024, {1, 8, 3, 2025}, w, w},
        {"quarter 2 of 2023", 7, 0, 2, 2023, {7, 8, 2, 2023}, day(2023, 4, 1), day(2023, 6, 30)},
        {"kind 7 without a quarter", 7, 11, 0, 2023, {7, 11, 4, 2023}, day(2023, 10, 1), day(2023, 12, 31)},
        {"quarter start, kind 4", 4, 0, 0, 0, {4, 8, 3, 2025}, day(2025, 7, 1), w},
        {"year start, kind 5", 5, 0, 0, 0, {5, 8, 3, 2025}, day(2025, 1, 1), w},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodChoice got = PeriodChoice::restore(c.kind, c.month, c.quarter, c.year, w);
        EXPECT_EQ(got.kind, c.expected.kind);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.quarter, c.expected.quarter);
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.period(w).first, c.start);
        EXPECT_EQ(got.period(w).second, c.end);
    }
}

TEST(PeriodChoice, DecadeStarts)
{
    const int days[] = {9, 10, 19, 20, 31};
    // The 31st belongs to the part that begins on the 20th; it does not open a fourth one.
    const int starts[] = {1, 10, 10, 20, 20};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(days[i]);
        const DayNumber w = day(2024, 1, days[i]);
        EXPECT_EQ((PeriodChoice{2, 1, 1, 2024}.period(w).first), day(2024, 1, starts[i]));
    }
}

TEST(PeriodChoice, TheChoiceIsRememberedInTheSettings)
{
    // With nothing stored, load must give kind 1 with the month, quarter and year of w.
    QSettings(u"Tarvelo"_s, u"Mervo"_s).clear();
    const DayNumber w = day(2025, 8, 19);
    EXPECT_EQ(PeriodChoice::load(w), (PeriodChoice{1, 8, 3, 2025}));
    PeriodChoice{7, 5, 2, 2023}.save();
    EXPECT_EQ(Setting<QString>(u"AskPeriod1_Orlam"_s, {}).value(), u"7"_s);
    EXPECT_EQ(Setting<QString>(u"AskPeriod4_Orlam"_s, {}).value(), u"2023"_s);
    EXPECT_EQ(PeriodChoice::load(w), (PeriodChoice{7, 5, 2, 2023}));
}

} // namespace
