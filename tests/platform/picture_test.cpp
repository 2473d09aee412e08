/*
 * Checks that picture strings turn values into text of a fixed width and back again. The table
 * tests work alike: a row is parsed, the value is formatted or the typed text is read, and where
 * formatted text still holds the whole value it is read back. Numbers come as integers with a
 * decimal scale, dates as days counted from 28.12.1800 and times as hundredths of a second from
 * midnight. The tests share only the small helpers at the top, so they can run in any order.
 */
#include "platform/picture.h"

#include <cmath>
#include <limits>
#include <vector>

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Right-aligned in a field of the given width, as number pictures write.
QString right(int width, const QString &text)
{
    return text.rightJustified(width, QLatin1Char(' '));
}

// Day 0 is 28.12.1800, as the "d06." rows below show, so 29.12.1800 is 1.
DayNumber day(int y, int m, int d)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

// Hundredths of a second since midnight, with midnight as 0: 9:05:07 is ((9 * 60 + 5) * 60 + 7) *
// 100 = 3270700.
TimeOfDay hms(int h, int m, int s, int cs = 0)
{
    return ((h * 60 + m) * 60 + s) * 100 + cs;
}

// value and scale belong together: 123456 with scale 2 stands for 1234.56. expected includes the
// padding, since the width is part of what is checked.
struct NumberCase
{
    QString picture;
    qint64 value;
    int scale;
    QString expected;
};

// Every number picture the program uses, with the edge cases of the language.
TEST(PictureNumber, FormatsAndReadsBack)
{
    // In n10.2 the width 10 counts the separators, and 2 is the number of decimals. A zero before
    // the width fills with zeros, an underscore before it drops the grouping, and b turns zero
    // into an empty string without padding. Text between tildes is added outside the width, so
    // n_8.2~ %~ gives 8 characters and then the percent sign. A backtick makes the decimal
    // separator a comma. An underscore after the width groups with spaces, and a minus at the end
    // puts the sign behind the number.
    const std::vector<NumberCase> cases = {
        {u"@n10.2"_s, 123456, 2, u"  1,234.56"_s},
        {u"@n10.2"_s, -500, 2, u"     -5.00"_s}, // negative without "-": the sign is kept
        {u"@n_3"_s, 600, 0, u"600"_s},
        {u"@n_3"_s, 7, 0, u"  7"_s},
        {u"@n_5b"_s, 12, 0, u"   12"_s},
        {u"@n_5b"_s, 0, 0, u""_s},
        {u"@n03b"_s, 12, 0, u"012"_s},
        {u"@n03b"_s, 0, 0, u""_s},
        {u"@n04b"_s, 12, 0, u"0012"_s},
        {u"n04b"_s, 7, 0, u"0007"_s},
        {u"n04b"_s, 0, 0, u""_s},
        {u"n04b"_s, 2026, 0, u"2026"_s},
        {u"n04b"_s, 12345, 0, u"####"_s},
        {u"n04"_s, 7, 0, u"0007"_s},
        {u"n04"_s, 0, 0, u"0000"_s},
        {u"n-22.2"_s, 123456, 2, right(22, u"1,234.56"_s)},
        {u"n-22.2"_s, -123456789, 2, right(22, u"-1,234,567.89"_s)},
        {u"n-_22.2"_s, 123456, 2, right(22, u"1234.56"_s)},
        {u"n-_22.2"_s, -123456, 2, right(22, u"-1234.56"_s)},
        {u"N-22.2B"_s, 10000, 2, right(22, u"100.00"_s)},
        {u"N-22.2B"_s, 0, 2, u""_s},
        {u"N-20.2b"_s, 123456780, 2, right(20, u"1,234,567.80"_s)},
        {u"n-17.2b"_s, 50000, 2, right(17, u"500.00"_s)},
        {u"n17.2b"_s, 1234567, 2, right(17, u"12,345.67"_s)},
        {u"n17.2b"_s, 0, 2, u""_s},
        {u"n-18.2b"_s, -1234567, 2, right(18, u"-12,345.67"_s)},
        {u"n-18.2b"_s, 0, 2, u""_s},
        {u"n_8.2~ %~"_s, 2000, 2, u"   20.00 %"_s},
        {u"n_8.2~ %~"_s, 0, 2, u"    0.00 %"_s},
        {u"N_8.2~ %~b"_s, 1800, 2, u"   18.00 %"_s},
        {u"N_8.2~ %~b"_s, 0, 2, u""_s},
        {u"n_8~ %~"_s, 20, 0, u"      20 %"_s},
        {u"n_6~ %~b"_s, 100, 0, u"   100 %"_s},
        {u"n_6~ %~b"_s, 0, 0, u""_s},
        {u"n_16`2"_s, 123456789, 2, u"      1234567,89"_s},
        {u"N_15`2b"_s, 123456789, 2, u"     1234567,89"_s},
        {u"N_15`2b"_s, 0, 2, u""_s},
        {u"n02"_s, 5, 0, u"05"_s},
        {u"n02"_s, 0, 0, u"00"_s},
        {u"n02b"_s, 5, 0, u"05"_s},
        {u"n02b"_s, 0, 0, u""_s},
        {u"N2"_s, 5, 0, u" 5"_s},
        {u"N02"_s, 9, 0, u"09"_s},
        {u"N4"_s, 2026, 0, u"2026"_s}, // grouping dropped where it does not fit
        {u"n_2b"_s, 5, 0, u" 5"_s},
        {u"n_2b"_s, 0, 0, u""_s},
        {u"n_2"_s, 15, 0, u"15"_s},
        {u"n2b"_s, 3, 0, u" 3"_s},
        {u"n3b"_s, 12, 0, u" 12"_s},
        {u"n3"_s, 7, 0, u"  7"_s},
        {u"n3"_s, 1234, 0, u"###"_s},
        {u"n_4b"_s, 2026, 0, u"2026"_s},
        {u"n_5"_s, 3, 0, u"    3"_s},
        {u"n_5"_s, 123456, 0, u"#####"_s},
        {u"n_6"_s, 100, 0, u"   100"_s},
        {u"n_6b"_s, 150, 0, u"   150"_s},
        {u"n_6b"_s, 0, 0, u""_s},
        {u"n_7b"_s, 1234, 0, u"   1234"_s},
        {u"n_8b"_s, 1234567, 0, u" 1234567"_s},
        {u"n_10"_s, 42, 0, u"        42"_s},
        {u"n_10"_s, 0, 0, u"         0"_s},
        {u"n_10b"_s, 1000000, 0, u"   1000000"_s},
        {u"n_10b"_s, 0, 0, u""_s},
        {u"@n-12b"_s, 1234567, 0, u"   1,234,567"_s},
        {u"@n-12b"_s, 0, 0, u""_s},
        {u"@n-14"_s, 1068, 0, right(14, u"1,068"_s)},
        {u"@n-18.3"_s, 12345, 1, right(18, u"1,234.500"_s)},
        // Grouping and separators.
        {u"n12`2"_s, 123456789, 2, u"1.234.567,89"_s},
        {u"n12_`2"_s, 123456789, 2, u"1 234 567,89"_s},
        {u"n12_.2"_s, 123456789, 2, u"1 234 567.89"_s},
        {u"n12.`2"_s, 123456789, 2, u"1.234.567,89"_s},
        {u"n6"_s, 12345, 0, u"12,345"_s},
        {u"n5"_s, 12345, 0, u"12345"_s},
        // Signs, zero fill, rounding half away from zero.
        {u"n05"_s, -12, 0, u"-0012"_s},
        {u"n10.2-"_s, -500, 2, u"     5.00-"_s},
        {u"n10.2-"_s, 500, 2, u"      5.00"_s},
        {u"n10.2"_s, 12345, 3, u"     12.35"_s},
        {u"n10.2"_s, -12345, 3, u"    -12.35"_s},
        {u"n10.2b"_s, -4, 3, u""_s},       // rounds to 0: blank, no minus
        {u"n10.2"_s, -4, 3, u"      0.00"_s},
        {u"n10.2"_s, 5, 0, u"      5.00"_s},
        {u"n_20"_s, std::numeric_limits<qint64>::min(), 0, u"-9223372036854775808"_s},
        {u"n"_s, 1234567, 0, u"1,234,567"_s}, // no width: nothing to pad or overflow
    };
    // When a value does not fit, the grouping goes first: N4 shows 2026 because 2,026 needs five
    // places. If the bare digits are still too many, the whole field becomes #, as with 12345 in
    // n04b. The minus takes a place of the width too, so -12 in n05 is -0012. Rounding comes
    // before the test for zero: -0.004 with two decimals is 0.00 without a minus, or blank with b.
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(QString(c.picture + u" of "_s + QString::number(c.value) + u"e-"_s + QString::number(c.scale))
                         .toStdString());
        const Picture picture = Picture::parse(c.picture);
        ASSERT_EQ(picture.kind(), Picture::Kind::Number);
        EXPECT_EQ(picture.formatInt(c.value, c.scale), c.expected);
        // What the picture shows reads back as the value, unless it was
        // rounded, blanked or did not fit.
        if (!c.expected.isEmpty() && !c.expected.contains(u'#') && c.scale <= picture.decimals()) {
            // Reading uses the scale of the value, not of the picture. 12345 with scale 3 shows as
            // 12.35 in n10.2 and would read back as 12350, hence the limit on scale above.
            EXPECT_EQ(picture.deformatInt(c.expected, c.scale), c.value);
        }
    }
}

TEST(PictureNumber, FormatsRealsWithoutBinaryNoise)
{
    // 1.005 and 2.675 are stored slightly below their decimal value, so rounding the binary number
    // would give 1.00 and 2.67. The expected texts need the rounding done on the decimal form.
    EXPECT_EQ(Picture::parse(u"n_6.2").formatReal(1.005), u"  1.01"_s);
    EXPECT_EQ(Picture::parse(u"n_6.2").formatReal(2.675), u"  2.68"_s);
    EXPECT_EQ(Picture::parse(u"n_6.2").formatReal(-2.675), u" -2.68"_s);
    EXPECT_EQ(Picture::parse(u"n-22.2").formatReal(1234.56), right(22, u"1,234.56"_s));
    EXPECT_EQ(Picture::parse(u"n_8.2~ %~").formatReal(20.0), u"   20.00 %"_s);
    EXPECT_EQ(Picture::parse(u"n17.2b").formatReal(0.004), u""_s);
    // 1e20 is beyond the qint64 range, so reals cannot simply go through formatInt. Here it
    // overflows the width; in n_25.2 below it must come out in full.
    EXPECT_EQ(Picture::parse(u"n_3").formatReal(1e20), u"###"_s);
    EXPECT_EQ(Picture::parse(u"n5").formatReal(std::nan("")), u"#####"_s);
    EXPECT_EQ(Picture::parse(u"n_25.2").formatReal(1e20), right(25, u"100000000000000000000.00"_s));
    // The string formatter's exponent form.
    EXPECT_EQ(Picture::parse(u"E15.4").formatReal(12345.678), right(15, u"1.2346e+04"_s));
    EXPECT_EQ(Picture::parse(u"E15.4b").formatReal(0), u""_s);
    EXPECT_EQ(Picture::parse(u"E15.4").deformatReal(u"1.2346e+04"), 12346.0);
}

// nullopt means that the text is refused. That differs from 0, which an empty or blank entry
// gives.
struct ReadCase
{
    QString picture;
    QString typed;
    int scale;
    std::optional<qint64> expected;
};

TEST(PictureNumber, ReadsTypedNumbers)
{
    // With both separators present, the last one marks the decimals and the other must group
    // correctly: 1.234.567,89 is read, 1,2.3,4 is not. A lone comma depends on the picture: 1,500
    // is 1.5 in n10.2, returned as 150 at scale 2, but 1500 in n_10. There 1,5 cannot be a group
    // of three, so it is 1.5 and rounds to 2. Extra decimals round half away from zero, so
    // -1234.565 gives -123457.
    const std::vector<ReadCase> cases = {
        {u"n-22.2"_s, u"1,234.56"_s, 2, 123456},
        {u"n-22.2"_s, u"1234,56"_s, 2, 123456},
        {u"n-22.2"_s, u"1 234,56"_s, 2, 123456},
        {u"n-22.2"_s, u"1\u00A0234,56"_s, 2, 123456},
        {u"n-22.2"_s, u"  1234.56  "_s, 2, 123456},
        {u"n-22.2"_s, u"-1 234,5"_s, 2, -123450},
        {u"n-22.2"_s, u"1234.567"_s, 2, 123457},
        {u"n-22.2"_s, u"-1234.565"_s, 2, -123457},
        {u"n-22.2"_s, u"1.234.567,89"_s, 2, 123456789},
        {u"n-22.2"_s, u",5"_s, 2, 50},
        {u"n10.2"_s, u"5-"_s, 2, -500},
        {u"n10.2"_s, u"1,500"_s, 2, 150},   // with decimals a lone comma is the decimal comma
        {u"n_10"_s, u"1,500"_s, 0, 1500},   // in a whole number it groups thousands
        {u"n_10"_s, u"1,5"_s, 0, 2},
        {u"n_5b"_s, u""_s, 0, 0},
        {u"n_5b"_s, u"   "_s, 0, 0},
        {u"n_8.2~ %~"_s, u"20 %"_s, 2, 2000},
        {u"N_15`2b"_s, u"1234567,89"_s, 2, 123456789},
        {u"n-22.2"_s, u"12a"_s, 2, std::nullopt},
        {u"n-22.2"_s, u"1,23,4"_s, 2, std::nullopt},
        {u"n-22.2"_s, u"1.234.5"_s, 2, std::nullopt},
        {u"n-22.2"_s, u"--5"_s, 2, std::nullopt},
        {u"n-22.2"_s, u"-"_s, 2, std::nullopt},
        {u"n-22.2"_s, u"1,2.3,4"_s, 2, std::nullopt},
        {u"n_20"_s, u"99999999999999999999"_s, 0, std::nullopt},
        {u"n_20"_s, u"-9223372036854775808"_s, 0, std::numeric_limits<qint64>::min()},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(QString(c.picture + u" reads '"_s + c.typed + u"'"_s).toStdString());
        // The lowest qint64 has no positive counterpart, so a reader that collects a positive
        // number and negates it last would lose that row. Twenty nines must be refused and not
        // wrap round.
        EXPECT_EQ(Picture::parse(c.picture).deformatInt(c.typed, c.scale), c.expected);
    }
    EXPECT_EQ(Picture::parse(u"n-22.2").deformatReal(u"1 234,56"), 1234.56);
    EXPECT_EQ(Picture::parse(u"n-22.2").deformatReal(u"x"), std::nullopt);
}

// expected is empty where a day number is not shown: 0 with b, -1, and the day after 31.12.9999.
struct DateCase
{
    QString picture;
    DayNumber value;
    QString expected;
};

TEST(PictureDate, FormatsAndReadsBack)
{
    const DayNumber march5 = day(2026, 3, 5);
    // The number after d selects the order and form of the parts, a leading zero fills the part
    // that otherwise goes without one, and a character after the number replaces the slash, with
    // an underscore standing for a space. So d6 gives 5/03/2026, d06. gives 05.03.2026 and d10-
    // gives 2026-03-05. March 5 has a day and a month that are both below 10 and differ, which
    // shows up missing zeros and swapped parts.
    const std::vector<DateCase> cases = {
        {u"@d6"_s, march5, u"5/03/2026"_s},
        {u"d6.b"_s, march5, u"5.03.2026"_s},
        {u"d6.b"_s, day(2009, 5, 9), u"9.05.2009"_s},
        {u"d6.b"_s, 0, u""_s},
        {u"d06.b"_s, march5, u"05.03.2026"_s},
        {u"@d06.b"_s, day(2026, 8, 21), u"21.08.2026"_s},
        {u"d06.b"_s, 0, u""_s},
        {u"d06."_s, 0, u"28.12.1800"_s}, // day 0 without "b" is a date like any other
        {u"d06."_s, 1, u"29.12.1800"_s},
        {u"d06."_s, day(9999, 12, 31), u"31.12.9999"_s},
        {u"d06."_s, day(9999, 12, 31) + 1, u""_s},
        {u"d06."_s, -1, u""_s},
        {u"d06."_s, day(2000, 2, 29), u"29.02.2000"_s},
        {u"d1"_s, march5, u"3/05/26"_s},
        {u"d01"_s, march5, u"03/05/26"_s},
        {u"d2"_s, march5, u"3/05/2026"_s},
        {u"d3"_s, march5, u"Мар 5,2026"_s},
        {u"d03"_s, march5, u"Мар 05,2026"_s},
        {u"d4"_s, march5, u"Марта 5, 2026"_s},
        {u"d5"_s, march5, u"5/03/26"_s},
        {u"d6"_s, march5, u"5/03/2026"_s},
        {u"d6-"_s, march5, u"5-03-2026"_s},
        {u"d6_"_s, march5, u"5 03 2026"_s},
        {u"d6'"_s, march5, u"5'03'2026"_s},
        {u"d6,"_s, march5, u"5,03,2026"_s},
        {u"d7"_s, march5, u"5 Мар 26"_s},
        {u"d8"_s, day(2026, 12, 25), u"25 Дек 2026"_s},
        {u"d9"_s, march5, u"26/03/05"_s},
        {u"d10"_s, march5, u"2026/03/05"_s},
        {u"d10-"_s, march5, u"2026-03-05"_s},
        {u"d11"_s, march5, u"260305"_s},
        {u"d12"_s, march5, u"20260305"_s},
        {u"d13"_s, march5, u"3/26"_s},
        {u"d14."_s, march5, u"3.2026"_s},
        {u"d15"_s, march5, u"26/03"_s},
        {u"d16"_s, march5, u"2026/03"_s},
        {u"d17"_s, march5, u"05.03.2026"_s},
        {u"d18"_s, march5, u"5 марта 2026 г."_s},
        {u"d18"_s, day(2026, 9, 25), u"25 сентября 2026 г."_s},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(QString(c.picture + u" of "_s + QString::number(c.value)).toStdString());
        const Picture picture = Picture::parse(c.picture);
        ASSERT_EQ(picture.kind(), Picture::Kind::Date);
        EXPECT_EQ(picture.formatDate(c.value), c.expected);
        // A full date reads back; month-and-year styles drop the day.
        if (!c.expected.isEmpty() && (picture.style() < 13 || picture.style() > 16)) {
            EXPECT_EQ(picture.deformatDate(c.expected), c.value);
        }
    }
}

struct DateReadCase
{
    QString picture;
    QString typed;
    std::optional<DayNumber> expected;
};

TEST(PictureDate, ReadsTypedDates)
{
    const DayNumber march5 = day(2026, 3, 5);
    // The order of the parts follows the picture: 3/05/2026 under d2 is March 5, because that
    // style puts the month first. A full date without separators needs 6 or 8 digits, so 0503202
    // is refused. A two-digit year gets its century by value: 79 becomes 2079, 85 becomes 1985.
    // Under d14 and d16, which have no day, the result is the first of the month. 27.12.1800 fails
    // because it would be day -1.
    const std::vector<DateReadCase> cases = {
        {u"d06.b"_s, u"05.03.2026"_s, march5},
        {u"d06.b"_s, u"5.3.2026"_s, march5},
        {u"d06.b"_s, u"05.03.26"_s, march5},
        {u"d06.b"_s, u"05032026"_s, march5},
        {u"d06.b"_s, u"050326"_s, march5},
        {u"d06.b"_s, u" 5/3/2026 "_s, march5},
        {u"d06.b"_s, u"01.01.85"_s, day(1985, 1, 1)},
        {u"d06.b"_s, u"31.12.79"_s, day(2079, 12, 31)},
        {u"d06.b"_s, u"29.02.2024"_s, day(2024, 2, 29)},
        {u"d06.b"_s, u"28.12.1800"_s, 0},
        {u"d06.b"_s, u""_s, 0},
        {u"d6.b"_s, u"5 марта 2026 г."_s, march5},
        {u"d06.b"_s, u"29.02.2025"_s, std::nullopt},
        {u"d06.b"_s, u"32.01.2026"_s, std::nullopt},
        {u"d06.b"_s, u"05.13.2026"_s, std::nullopt},
        {u"d06.b"_s, u"27.12.1800"_s, std::nullopt},
        {u"d06.b"_s, u"5.03"_s, std::nullopt},
        {u"d06.b"_s, u"5.03.202"_s, std::nullopt},
        {u"d06.b"_s, u"0503202"_s, std::nullopt},
        {u"d06.b"_s, u"abc"_s, std::nullopt},
        {u"d06.b"_s, u"005.03.2026"_s, std::nullopt},
        {u"d2"_s, u"3/05/2026"_s, march5},
        {u"d2"_s, u"03052026"_s, march5},
        {u"d10"_s, u"2026-03-05"_s, march5},
        {u"d12"_s, u"20260305"_s, march5},
        {u"d14"_s, u"03/2026"_s, day(2026, 3, 1)},
        {u"d16"_s, u"202603"_s, day(2026, 3, 1)},
        {u"d17"_s, u"05.03.2026"_s, march5},
    };
    for (const DateReadCase &c : cases) {
        SCOPED_TRACE(QString(c.picture + u" reads '"_s + c.typed + u"'"_s).toStdString());
        EXPECT_EQ(Picture::parse(c.picture).deformatDate(c.typed), c.expected);
    }
}

struct TimeCase
{
    QString picture;
    TimeOfDay value;
    QString expected;
};

TEST(PictureTime, FormatsAndReadsBack)
{
    const TimeOfDay morning = hms(9, 5, 7);
    // The leading zero applies to the hour: t2 gives 905 and t02 gives 0905. Styles 3 and 6 use
    // the 12-hour clock, where 0:15 is 12:15AM and noon is 12 PM. Hundredths are cut, not rounded,
    // or 23:59:59.99 would turn into 24:00:00. Midnight is 0 and a real time, so t01 shows it and
    // t01b leaves it blank.
    const std::vector<TimeCase> cases = {
        {u"t01"_s, morning, u"09:05"_s},
        {u"t04"_s, morning, u"09:05:07"_s},
        {u"t07"_s, morning, u"09:05"_s},
        {u"t08"_s, morning, u"09:05:07"_s},
        {u"t7"_s, hms(17, 30, 0), u"17:30"_s},
        {u"t1"_s, morning, u"9:05"_s},
        {u"t2"_s, morning, u"905"_s},
        {u"t02"_s, morning, u"0905"_s},
        {u"t3"_s, hms(17, 30, 0), u"5:30PM"_s},
        {u"t3"_s, hms(0, 15, 0), u"12:15AM"_s},
        {u"t4"_s, morning, u"9:05:07"_s},
        {u"t4."_s, morning, u"9.05.07"_s},
        {u"t5"_s, morning, u"90507"_s},
        {u"t6"_s, hms(12, 0, 1), u"12:00:01PM"_s},
        {u"t04"_s, hms(23, 59, 59, 99), u"23:59:59"_s},
        {u"t01"_s, 0, u"00:00"_s},
        {u"t01b"_s, 0, u""_s},
        {u"t04"_s, -1, u""_s},
    };
    for (const TimeCase &c : cases) {
        SCOPED_TRACE(QString(c.picture + u" of "_s + QString::number(c.value)).toStdString());
        const Picture picture = Picture::parse(c.picture);
        ASSERT_EQ(picture.kind(), Picture::Kind::Time);
        EXPECT_EQ(picture.formatTime(c.value), c.expected);
        // Of the styles in the table these show seconds; the others would read 9:05:07 back as
        // 9:05:00. Hundredths are not shown either, hence the condition on the value below.
        const bool withSeconds = picture.style() == 4 || picture.style() == 5 || picture.style() == 6
            || picture.style() == 8;
        if (!c.expected.isEmpty() && withSeconds && c.value % 100 == 0) {
            EXPECT_EQ(picture.deformatTime(c.expected), c.value);
        }
    }

    // Reading is looser than the picture: t04 writes hours, minutes and seconds, yet takes 9:05,
    // four bare digits or the hour alone, and fills the rest with zeros. It also accepts am in
    // small letters, though it writes a 24-hour clock, so 12:15am becomes 0:15.
    const Picture t04 = Picture::parse(u"t04");
    EXPECT_EQ(t04.deformatTime(u"9:05"), hms(9, 5, 0));
    EXPECT_EQ(t04.deformatTime(u"0905"), hms(9, 5, 0));
    EXPECT_EQ(t04.deformatTime(u"9"), hms(9, 0, 0));
    EXPECT_EQ(t04.deformatTime(u""), 0);
    EXPECT_EQ(t04.deformatTime(u"12:15am"), hms(0, 15, 0));
    EXPECT_EQ(t04.deformatTime(u"24:00"), std::nullopt);
    EXPECT_EQ(t04.deformatTime(u"9:60"), std::nullopt);
    EXPECT_EQ(t04.deformatTime(u"13:00PM"), std::nullopt);
    EXPECT_EQ(t04.deformatTime(u"9 ч"), std::nullopt);
}

TEST(PictureText, CutsAndPadsToWidth)
{
    const QStringList pictures = {u"@s20"_s, u"@s40"_s, u"@s80"_s, u"@s120"_s, u"@s250"_s, u"s2"_s, u"s10"_s,
                                  u"s20"_s, u"s30"_s, u"s40"_s, u"s80"_s, u"s93"_s, u"s120"_s, u"s250"_s,
                                  u"@s1"_s, u"@s32"_s, u"@s60"_s, u"@s64"_s, u"@s100"_s, u"@s128"_s,
                                  u"@s255"_s};
    for (const QString &text : pictures) {
        SCOPED_TRACE(text.toStdString());
        const Picture picture = Picture::parse(text);
        ASSERT_EQ(picture.kind(), Picture::Kind::Text);
        const int w = picture.width();
        // The width counts characters, not bytes: this letter takes two bytes in UTF-8 but one
        // place here. A text too long for a text picture is cut and does not turn into #.
        EXPECT_EQ(picture.formatText(QString(w + 5, u'Ж')), QString(w, u'Ж'));
        EXPECT_EQ(picture.formatText(u"Я"_s), (u"Я"_s).leftJustified(w, u' '));
        EXPECT_EQ(picture.deformatText(QString(w + 1, u'x')), QString(w, u'x'));
    }
    EXPECT_EQ(Picture::parse(u"@s20").width(), 20);
    EXPECT_EQ(Picture::parse(u"s2").formatText(u"Пн"_s), u"Пн"_s);
    // A number under a text picture is written plainly and stands at the left, as text does.
    EXPECT_EQ(Picture::parse(u"@s20").formatInt(12345, 2), (u"123.45"_s).leftJustified(20));
}

TEST(PicturePattern, WritesDigitsIntoThePattern)
{
    // The letter p opens and closes the pattern, and b may follow. Both < and # take one digit;
    // for a leading zero < writes a space and # writes the zero, so 5 in <<# gives two spaces and
    // 5. Other characters are copied. Digits of a number are placed from the right, so 45 in
    // ###-## becomes 000-45, and a number with more digits than places gives #.
    const Picture marker = Picture::parse(u"@p<pb");
    ASSERT_EQ(marker.kind(), Picture::Kind::Pattern);
    EXPECT_EQ(marker.text(), u"@p<pb"_s); // lists compare the picture by its text
    EXPECT_EQ(marker.formatInt(3), u"3"_s);
    EXPECT_EQ(marker.formatInt(0), u""_s);
    EXPECT_EQ(marker.formatInt(12), u"#"_s);
    EXPECT_EQ(Picture::parse(u"@p<p").formatInt(0), u" "_s);
    EXPECT_EQ(Picture::parse(u"@P###-##P").formatInt(12345), u"123-45"_s);
    EXPECT_EQ(Picture::parse(u"@P###-##P").formatInt(45), u"000-45"_s);
    EXPECT_EQ(Picture::parse(u"@P<<#P").formatInt(5), u"  5"_s);
    EXPECT_EQ(Picture::parse(u"@P<<#P").formatInt(0), u"  0"_s);
    EXPECT_EQ(Picture::parse(u"@P<<#P").deformatInt(u"  5"), 5);

    // The budget code: 20 digits in groups of 3, 1, 2, 5, 2, 4 and 3.
    const Picture kbk = Picture::parse(u"@P### # ## ##### ## #### ###PB");
    ASSERT_EQ(kbk.kind(), Picture::Kind::Pattern);
    const QString shown = u"182 1 01 02010 01 1000 110"_s;
    EXPECT_EQ(kbk.formatText(u"18210102010011000110"_s), shown);
    EXPECT_EQ(kbk.formatText(u"18210102010011000110   "_s), shown);
    EXPECT_EQ(kbk.format(QVariant(u"18210102010011000110"_s)), shown);
    EXPECT_EQ(kbk.formatText(QString()), u""_s);
    // Text fills the pattern from the left, unlike numbers: 18210 gives 182 1 0, padded to the
    // full 26 characters, 20 digits and 6 spaces.
    EXPECT_EQ(kbk.formatText(u"18210"_s), (u"182 1 0"_s).leftJustified(shown.size()));
    EXPECT_EQ(kbk.formatText(u"182101020100110001101"_s), QString(shown.size(), u'#'));
    EXPECT_EQ(kbk.deformatText(shown), u"18210102010011000110"_s);
    EXPECT_EQ(kbk.deformatText(u"18210102010011000110"), u"18210102010011000110"_s);
}

TEST(Picture, ParsesTheLanguage)
{
    const Picture amount = Picture::parse(u"N-22.2B");
    EXPECT_EQ(amount.kind(), Picture::Kind::Number);
    EXPECT_EQ(amount.width(), 22);
    EXPECT_EQ(amount.decimals(), 2);
    EXPECT_TRUE(amount.blankWhenZero());

    const Picture date = Picture::parse(u"@d06.b");
    EXPECT_EQ(date.kind(), Picture::Kind::Date);
    // The zero in 06 is a fill flag and not part of the style number.
    EXPECT_EQ(date.style(), 6);
    EXPECT_TRUE(date.blankWhenZero());

    // Refused are unknown letters, characters left over after the picture, an unclosed ~ or p, an
    // empty pattern, and style numbers out of range, such as d0, d19, t0 and t9. s and e need a
    // width, while n alone is valid in the first table.
    const QStringList invalid = {u""_s,    u"@"_s,         u"x5"_s,    u"@x"_s,    u"n5q"_s,  u"n_8.2~ %"_s,
                                 u"d19"_s, u"d0"_s,        u"d"_s,     u"d6.x"_s,  u"t9"_s,   u"t0"_s,
                                 u"s"_s,   u"s12a"_s,      u"p<"_s,    u"pp"_s,    u"n10..2"_s,
                                 u"n999"_s, u"e"_s};
    for (const QString &text : invalid) {
        SCOPED_TRACE(text.toStdString());
        const Picture picture = Picture::parse(text);
        EXPECT_FALSE(picture.isValid());
        EXPECT_EQ(picture.text(), text);
    }
    // An invalid picture still shows the value.
    EXPECT_EQ(Picture::parse(u"@q5").formatInt(12345, 2), u"123.45"_s);
    EXPECT_EQ(Picture::parse(u"@q5").formatText(u"abc"_s), u"abc"_s);
}

TEST(Picture, FormatsVariantsByTheirType)
{
    const Picture amount = Picture::parse(u"n-22.2");
    // An integer in a variant counts as whole units, so 1234 is 1,234.00 and not 12.34.
    EXPECT_EQ(amount.format(QVariant(1234)), right(22, u"1,234.00"_s));
    EXPECT_EQ(amount.format(QVariant(qint64(-5))), right(22, u"-5.00"_s));
    EXPECT_EQ(amount.format(QVariant(1234.5)), right(22, u"1,234.50"_s));
    EXPECT_EQ(amount.format(QVariant(u"1234,5"_s)), right(22, u"1,234.50"_s));
    // A string that is no number is shown as it is, neither padded nor replaced by #.
    EXPECT_EQ(amount.format(QVariant(u"нет"_s)), u"нет"_s);
    EXPECT_EQ(amount.format(QVariant()), right(22, u"0.00"_s));

    const Picture date = Picture::parse(u"d06.b");
    EXPECT_EQ(date.format(QVariant(QDate(2026, 3, 5))), u"05.03.2026"_s);
    EXPECT_EQ(date.format(QVariant(day(2026, 3, 5))), u"05.03.2026"_s);
    EXPECT_EQ(date.format(QVariant(QString::number(day(2026, 3, 5)))), u"05.03.2026"_s);
    // The fraction is cut, not rounded: a day plus 0.7 stays the same day, as does the scale 2
    // value ending in 99 below.
    EXPECT_EQ(date.format(QVariant(double(day(2026, 3, 5)) + 0.7)), u"05.03.2026"_s);
    EXPECT_EQ(date.format(QVariant()), u""_s);
    EXPECT_EQ(date.formatInt(qint64(day(2026, 3, 5)) * 100 + 99, 2), u"05.03.2026"_s);

    const Picture time = Picture::parse(u"t04");
    EXPECT_EQ(time.format(QVariant(QTime(12, 30, 15))), u"12:30:15"_s);
    EXPECT_EQ(Picture::parse(u"s5").format(QVariant(u"абвгдеж"_s)), u"абвгд"_s);
    EXPECT_EQ(Picture::parse(u"s5").format(QVariant(7)), u"7    "_s);
}

} // namespace
