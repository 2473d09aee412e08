/*
 * Checks the working date, the period starts counted from it, and the Russian day, month and date
 * texts, mostly through tables of input and expected result. Tests that touch the working date
 * first call SetWorkDate and then read it back directly or through PeriodStartDate, and they share
 * a fixture that resets it. The text functions are given a number and a mode, so their tests set
 * no state. Zero has a special meaning throughout: follow today for the working date, no date or
 * no month for the texts.
 */
#include "platform/workdate.h"

#include <QDate>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a day number from a calendar date. The tables fix the scale: 36163 is 1 January 1900,
// which puts 1 January 1801 at day 4.
DayNumber day(int y, int m, int d)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// The working date is process-wide: every test leaves it following today.
class WorkDate : public ::testing::Test
{
protected:
    void TearDown() override { SetWorkDate(0); }

    // GetWorkDate() is today, allowing for a midnight between the two reads.
    static void expectFollowsToday()
    {
        // Today is read on both sides of the call. If midnight passes in between, the result still
        // equals one of the two values.
        const DayNumber before = DayNumbers::today();
        const DayNumber got = GetWorkDate();
        const DayNumber after = DayNumbers::today();
        EXPECT_THAT(got, ::testing::AnyOf(before, after));
    }
};

TEST_F(WorkDate, AcceptsOnlyDatesFrom1900To2090)
{
    // `stored` says whether the date must come back unchanged or be replaced by today.
    struct Case {
        const char *name;
        DayNumber date;
        bool stored;
    };
    // Both ends belong to the range. From 36163, 190 years add 190 * 365 + 47 leap days = 69397,
    // which gives 105560; one day beyond either end is refused.
    const Case cases[] = {
        {"01.01.1900, first accepted", 36163, true},
        {"01.01.2090, last accepted", 105560, true},
        {"31.12.1899", 36162, false},
        {"02.01.2090", 105561, false},
        {"an ordinary date", day(2024, 5, 9), true},
        {"negative", -5, false},
        {"zero: follow today", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A refused date replaces an earlier fixed one with "today", it does not keep it.
        SetWorkDate(day(2000, 6, 15));
        SetWorkDate(c.date);
        if (c.stored)
            EXPECT_EQ(GetWorkDate(), c.date);
        else
            expectFollowsToday();
    }
}

TEST_F(WorkDate, PeriodStartDates)
{
    // `code` has two meanings: 91 to 95 select the start of the year, quarter, month, decade or
    // week, and other values are a number of days to go back.
    struct Case {
        const char *name;
        QDate work;
        quint16 code;
        QDate start;
    };
    // Decades start on the 1st, 10th and 20th, not on the 11th and 21st, so the 10th opens a new
    // one and the 31st still belongs to the one from the 20th. Weeks start on Monday: Sunday 1
    // January 2023 goes back to 26 December 2022. Codes 90 and 96 sit just outside the period
    // codes and guard against widening that range.
    const Case cases[] = {
        {"0 is the working date", QDate(2024, 5, 9), 0, QDate(2024, 5, 9)},
        {"year from its last day", QDate(2024, 12, 31), 91, QDate(2024, 1, 1)},
        {"year from its first day", QDate(2024, 1, 1), 91, QDate(2024, 1, 1)},
        {"quarter 1 end", QDate(2024, 3, 31), 92, QDate(2024, 1, 1)},
        {"quarter 2 start", QDate(2024, 4, 1), 92, QDate(2024, 4, 1)},
        {"quarter 3 middle", QDate(2024, 8, 15), 92, QDate(2024, 7, 1)},
        {"quarter 4 first month", QDate(2024, 10, 10), 92, QDate(2024, 10, 1)},
        {"quarter 4 end", QDate(2024, 12, 31), 92, QDate(2024, 10, 1)},
        {"month of a leap day", QDate(2024, 2, 29), 93, QDate(2024, 2, 1)},
        {"month from its first day", QDate(2024, 3, 1), 93, QDate(2024, 3, 1)},
        {"decade on the 9th", QDate(2024, 1, 9), 94, QDate(2024, 1, 1)},
        {"decade on the 10th", QDate(2024, 1, 10), 94, QDate(2024, 1, 10)},
        {"decade on the 19th", QDate(2024, 1, 19), 94, QDate(2024, 1, 10)},
        {"decade on the 20th", QDate(2024, 1, 20), 94, QDate(2024, 1, 20)},
        {"decade on the 31st", QDate(2024, 1, 31), 94, QDate(2024, 1, 20)},
        {"week on its Monday", QDate(2024, 1, 1), 95, QDate(2024, 1, 1)},
        {"week on Tuesday", QDate(2024, 1, 2), 95, QDate(2024, 1, 1)},
        {"week on Wednesday", QDate(2024, 1, 3), 95, QDate(2024, 1, 1)},
        {"week on Sunday", QDate(2024, 1, 7), 95, QDate(2024, 1, 1)},
        {"week across the year", QDate(2023, 1, 1), 95, QDate(2022, 12, 26)},
        {"7 days back across the year", QDate(2024, 1, 3), 7, QDate(2023, 12, 27)},
        {"365 days back over a leap day", QDate(2024, 3, 15), 365, QDate(2023, 3, 16)},
        {"90 is days back", QDate(2024, 5, 9), 90, QDate(2024, 2, 9)},
        {"96 is days back", QDate(2024, 5, 9), 96, QDate(2024, 2, 3)},
        {"1 day back", QDate(2024, 3, 1), 1, QDate(2024, 2, 29)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The working date has to be set before the call, since PeriodStartDate takes only the
        // code and counts from the shared date.
        SetWorkDate(DayNumbers::fromDate(c.work));
        EXPECT_EQ(DayNumbers::toDate(PeriodStartDate(c.code)), c.start);
    }
}

TEST_F(WorkDate, PeriodReachingBeforeTheFirstDayStopsAtDayOne)
{
    // 65535 is what a spin value of -1 leaves in the unsigned code.
    SetWorkDate(DayNumbers::Min1900);
    // The subtraction would fall below zero, so the result is held at 1. Zero would be wrong, as
    // it stands for no date.
    EXPECT_EQ(PeriodStartDate(65535), 1);
    SetWorkDate(day(2026, 8, 21));
    // A large code alone does not trigger the stop: 82416 - 65532 = 16884 is still a valid day.
    // Read as a signed 16-bit number the code would be -4 and move the date forward.
    EXPECT_EQ(PeriodStartDate(65532), day(2026, 8, 21) - 65532);
}

TEST_F(WorkDate, PeriodFollowsTodayWithoutAFixedDate)
{
    SetWorkDate(0);
    const DayNumber before = DayNumbers::today();
    // Code 0 goes back no days, so the result must be today itself.
    const DayNumber start = PeriodStartDate(0);
    const DayNumber after = DayNumbers::today();
    EXPECT_THAT(start, ::testing::AnyOf(before, after));
}

TEST(WeekDayName, AllModes)
{
    // The rows cover each weekday once, with Monday as digit 1 and Sunday as 7, not 0.
    struct Case {
        QDate date;
        QString shortName;
        QString fullName;
        QString digit;
    };
    const Case cases[] = {
        {QDate(2024, 1, 1), u"Пн"_s, u"Понедельник"_s, u"1"_s},
        {QDate(2024, 1, 2), u"Вт"_s, u"Вторник"_s, u"2"_s},
        {QDate(2024, 1, 3), u"Ср"_s, u"Среда"_s, u"3"_s},
        {QDate(1970, 1, 1), u"Чт"_s, u"Четверг"_s, u"4"_s},
        {QDate(2026, 8, 21), u"Пт"_s, u"Пятница"_s, u"5"_s},
        {QDate(2024, 1, 6), u"Сб"_s, u"Суббота"_s, u"6"_s},
        {QDate(2024, 1, 7), u"Вс"_s, u"Воскресенье"_s, u"7"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const DayNumber d = DayNumbers::fromDate(c.date);
        EXPECT_EQ(WeekDayName(d, 1), c.shortName);
        EXPECT_EQ(WeekDayName(d, 2), c.fullName);
        // Modes other than 1 and 2 fall back to the digit instead of an empty text; 0, 3 and 255
        // stand for that group.
        EXPECT_EQ(WeekDayName(d, 0), c.digit);
        EXPECT_EQ(WeekDayName(d, 3), c.digit);
        EXPECT_EQ(WeekDayName(d, 255), c.digit);
    }
    // The raw number for 1 January 1970, checked without the date conversion: 61730 leaves 4 when
    // divided by 7, which is Thursday.
    EXPECT_EQ(WeekDayName(61730, 1), u"Чт"_s);
    // Zero means no date and gives an empty text in these modes, even though the count would make
    // it a Sunday.
    for (int mode : {0, 1, 2, 3})
        EXPECT_EQ(WeekDayName(0, mode), QString()) << "mode " << mode;
    // Day 0 is a Sunday, so day -1 is a Saturday.
    EXPECT_EQ(WeekDayName(-1, 2), u"Суббота"_s);
}

TEST(MonthName, FormsAndOutOfRangeValues)
{
    // `value` is a month number in modes 4 and 5, so 5 there means May, while in mode 1 it would
    // be a day number.
    struct Case {
        const char *name;
        qint32 value;
        int mode;
        QString text;
    };
    const DayNumber may9 = day(2024, 5, 9);
    const DayNumber jan31 = day(2024, 1, 31);
    const DayNumber dec1 = day(2024, 12, 1);
    // Month numbers outside 1 to 12 give December, as 13 and -1 show; zero is the exception and is
    // tested after the table. An unknown mode gives an empty text whatever the value.
    const Case cases[] = {
        {"genitive", may9, 1, u"мая"_s},
        {"nominative capitalised", may9, 2, u"Май"_s},
        {"prepositional", may9, 3, u"мае"_s},
        {"genitive January", jan31, 1, u"января"_s},
        {"prepositional December", dec1, 3, u"декабре"_s},
        {"month number, lower case", 5, 4, u"май"_s},
        {"month number, capitalised", 5, 5, u"Май"_s},
        {"month 1", 1, 4, u"январь"_s},
        {"month 11", 11, 5, u"Ноябрь"_s},
        {"month 12", 12, 4, u"декабрь"_s},
        {"month 12 capitalised", 12, 5, u"Декабрь"_s},
        {"month 13 is December", 13, 4, u"декабрь"_s},
        {"month 13 capitalised", 13, 5, u"Декабрь"_s},
        {"month -1 is December", -1, 4, u"декабрь"_s},
        // In modes 1 to 3 the value is a date: days 12 and 13 are in January 1801.
        {"day 12 genitive", 12, 1, u"января"_s},
        {"day 12 nominative", 12, 2, u"Январь"_s},
        {"day 13 prepositional", 13, 3, u"январе"_s},
        {"a date before day 1 is December", -3, 1, u"декабря"_s},
        {"mode 6 is not a form", may9, 6, QString()},
        {"mode 0 is not a form", 5, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MonthName(c.value, c.mode), c.text);
    }
    // Zero is blank in both readings, as a date in modes 1 to 3 and as a month in modes 4 and 5.
    for (int mode = 1; mode <= 5; ++mode)
        EXPECT_EQ(MonthName(0, mode), QString()) << "mode " << mode;
}

TEST(DateInWordsQuoted, BothModesAndTheBlankForms)
{
    // Mode 1 pads the day inside the quotes and puts two spaces around the month; mode 2 is the
    // compact form. Both fill the day to two digits, and with date 0 each gives its own blank to
    // fill in by hand. Other modes give an empty text, with or without a date.
    struct Case {
        const char *name;
        DayNumber date;
        int mode;
        QString text;
    };
    const Case cases[] = {
        {"display", day(2026, 8, 21), 1, u"\" 21 \"  августа  2026 г."_s},
        {"display, day filled with 0", day(2026, 1, 1), 1, u"\" 01 \"  января  2026 г."_s},
        {"display, last day of the year", day(2026, 12, 31), 1, u"\" 31 \"  декабря  2026 г."_s},
        {"document form", day(2026, 1, 1), 2, u"\"01\" января 2026 г."_s},
        {"document form, December", day(2026, 12, 31), 2, u"\"31\" декабря 2026 г."_s},
        {"document form, August", day(2026, 8, 21), 2, u"\"21\" августа 2026 г."_s},
        {"display, no date", 0, 1, u"\" __ \" __________ 20 __ г."_s},
        {"document form, no date", 0, 2, u"\"__\" __________ 20 __ г."_s},
        {"mode 0", day(2026, 8, 21), 0, QString()},
        {"mode 3", day(2026, 8, 21), 3, QString()},
        {"mode 3, no date", 0, 3, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateInWordsQuoted(c.date, c.mode), c.text);
    }
    // Counts the blank display form: 6 for the quoted day, 1 space, 10 underscores, then 9 for the
    // year part with its leading space, 26 in all. A lost space is easy to miss in the table.
    EXPECT_EQ(DateInWordsQuoted(0, 1).size(), 26);
}

} // namespace
