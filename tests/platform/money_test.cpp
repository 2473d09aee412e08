/*
 * Checks money kept as whole numbers scaled by a count of decimal places, so 1234.56 with two
 * places is 123456. Table-driven tests cover conversion from doubles and text, and percentages and
 * division; direct checks cover output, range and change of scale. Two rules run through them:
 * halves round away from zero, and a result that can't be represented is an empty optional, not a
 * wrong number.
 */
#include "platform/money.h"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// Left empty on purpose: it is the expected value wherever no amount can be given, and it differs
// from an amount of 0.
const std::optional<qint64> kNone;

TEST(Money, FromDoubleRoundsHalfAwayFromZero)
{
    struct Case {
        const char *name;
        double value;
        int places;
        std::optional<qint64> scaled;
    };
    // "As written" means the decimal number in the source. The double nearest to 1.005 lies
    // slightly below it, so multiplying by 100 and rounding would give 100; the expected 101
    // follows the written digits. The same holds for 2.675, which must give 268.
    const Case cases[] = {
        {"half a kopeck up", 0.005, 2, 1},
        {"half a kopeck down", -0.005, 2, -1},
        {"below half", 0.0049999, 2, 0},
        {"1.005 as written", 1.005, 2, 101},
        {"-1.005 as written", -1.005, 2, -101},
        {"2.675 as written", 2.675, 2, 268},
        {"exact", 1234.56, 2, 123456},
        {"three places, half", 1.0005, 3, 1001},
        {"three places, negative half", -1.0005, 3, -1001},
        {"three places, small", 0.0015, 3, 2},
        {"no places, 0.5", 0.5, 0, 1},
        {"no places, -0.5", -0.5, 0, -1},
        {"no places, 2.5", 2.5, 0, 3},
        {"largest dec(13,2)", 99999999999.99, 2, 9999999999999},
        {"large with cents", 123456789.125, 2, 12345678913},
        {"four places", 12.34565, 4, 123457},
        {"zero", 0.0, 2, 0},
        {"negative zero", -0.0, 2, 0},
        {"tiny", 1e-300, 2, 0},
        {"beyond qint64", 1e30, 2, kNone},
        {"NaN", std::nan(""), 2, kNone},
        {"infinity", HUGE_VAL, 2, kNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Money::fromDouble(c.value, c.places), c.scaled);
    }
    // Two places are assumed when none are given, so 101 is 1.01; with three places -1001 is
    // -1.001.
    EXPECT_DOUBLE_EQ(Money::toDouble(101), 1.01);
    EXPECT_DOUBLE_EQ(Money::toDouble(-1001, 3), -1.001);
}

TEST(Money, FromText)
{
    struct Case {
        const char *name;
        QString text;
        int places;
        std::optional<qint64> scaled;
    };
    // Point and comma both separate decimals, and blanks are allowed around the number but not
    // inside. The largest text is kMax with two places, 9223372036854775807 read as
    // 92233720368547758.07; one hundredth more no longer fits and gives nothing.
    const Case cases[] = {
        {"point", u"1234.56"_s, 2, 123456},
        {"comma", u"-0,5"_s, 2, -50},
        {"blanks around", u"  12 "_s, 2, 1200},
        {"plus sign", u"+7.1"_s, 2, 710},
        {"half a kopeck", u"1.005"_s, 2, 101},
        {"negative half", u"-0.005"_s, 2, -1},
        {"below half", u"0.00499"_s, 2, 0},
        {"three places", u"1,0005"_s, 3, 1001},
        {"no integer part", u".5"_s, 2, 50},
        {"no decimals", u"3."_s, 2, 300},
        {"largest", u"92233720368547758.07"_s, 2, kMax},
        {"beyond qint64", u"92233720368547758.08"_s, 2, kNone},
        {"empty", QString(), 2, kNone},
        {"sign only", u"-"_s, 2, kNone},
        {"two points", u"1.2.3"_s, 2, kNone},
        {"letters", u"12р"_s, 2, kNone},
        {"blank inside", u"1 000"_s, 2, kNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Money::fromText(c.text, c.places), c.scaled);
    }
}

TEST(Money, ToText)
{
    EXPECT_EQ(Money::toText(0), u"0.00"_s);
    EXPECT_EQ(Money::toText(-5), u"-0.05"_s);
    EXPECT_EQ(Money::toText(123456), u"1234.56"_s);
    EXPECT_EQ(Money::toText(123456, 2, u','), u"1234,56"_s);
    EXPECT_EQ(Money::toText(1001, 3), u"1.001"_s);
    EXPECT_EQ(Money::toText(-42, 0), u"-42"_s);
    // The lowest value has no positive counterpart in 64 bits, so output can't simply negate it
    // and print the digits.
    EXPECT_EQ(Money::toText(kMin), u"-92233720368547758.08"_s);
    EXPECT_EQ(Money::fromText(Money::toText(-9999999999999)), -9999999999999);
}

TEST(Money, RangeAndRescale)
{
    // The default limit is 13 digits, those after the point included: thirteen nines fit and the
    // next number doesn't, with either sign.
    EXPECT_TRUE(Money::fits(9999999999999));
    EXPECT_TRUE(Money::fits(-9999999999999));
    EXPECT_FALSE(Money::fits(10000000000000));
    EXPECT_FALSE(Money::fits(-10000000000000));
    EXPECT_TRUE(Money::fits(9999999, 7));      // dec(7,3): 9999.999
    EXPECT_FALSE(Money::fits(10000000, 7));

    // Dropping two places divides by 100 and rounds: 12345 gives 123.45 and so 123, while 12350
    // gives 123.5 and so 124.
    EXPECT_EQ(Money::rescale(12345, 4, 2), 123);   // 1.2345 -> 1.23
    EXPECT_EQ(Money::rescale(12350, 4, 2), 124);   // 1.2350 -> 1.24
    EXPECT_EQ(Money::rescale(-12350, 4, 2), -124);
    EXPECT_EQ(Money::rescale(5, 2, 4), 500);
    // Adding two places would multiply by 100, which is beyond 64 bits for kMax, so there is no
    // result.
    EXPECT_EQ(Money::rescale(kMax, 2, 4), kNone);
}

TEST(Money, ArithmeticRoundsOnceHalfAwayFromZero)
{
    struct Case {
        const char *name;
        // Computed while the table is being filled, before the loop starts; the loop only
        // compares, and the trace names the case that differs.
        std::optional<qint64> got;
        std::optional<qint64> expected;
    };
    // percentOf takes a share of the amount: 3 at 50 % is 1.5, rounded to 2. includedPercent finds
    // the share already contained in it: 10000 * 20 / 120 is 1666.67, rounded to 1667. A rate of
    // -100 makes that divisor 0, so there is no result. In mulDiv the product may exceed 64 bits
    // as long as the quotient fits, as kMax * kMax / kMax shows; kMax * 2 / 1 doesn't fit and
    // gives nothing.
    const Case cases[] = {
        {"20 % of 1000.05", Money::percentOf(100005, 20.0), 20001},
        {"20 % of 0.025 is half a kopeck", Money::percentOf(250, 0.2), 1},
        {"18 % of 12.34", Money::percentOf(1234, 18.0), 222},
        {"50 % of 0.03", Money::percentOf(3, 50.0), 2},
        {"50 % of -0.03", Money::percentOf(-3, 50.0), -2},
        {"12.5 % of 0.04", Money::percentOf(4, 12.5), 1},
        {"0 %", Money::percentOf(100000, 0.0), 0},
        {"rate NaN", Money::percentOf(100, std::nan("")), kNone},
        {"20 % within 120.00", Money::includedPercent(12000, 20.0), 2000},
        {"20 % within 100.00", Money::includedPercent(10000, 20.0), 1667},
        {"20 % within -100.00", Money::includedPercent(-10000, 20.0), -1667},
        {"10 % within 0.11", Money::includedPercent(11, 10.0), 1},
        {"-100 % has no base", Money::includedPercent(10000, -100.0), kNone},
        {"10.01 * 1.5", Money::multiply(1001, 1.5), 1502},
        {"333.33 * 3", Money::multiply(33333, 3.0), 99999},
        {"-0.01 * 0.5", Money::multiply(-1, 0.5), -1},
        {"price * 0.1 exactly", Money::multiply(5, 0.1), 1},
        {"mulDiv half", Money::mulDiv(1, 1, 2), 1},
        {"mulDiv negative half", Money::mulDiv(-1, 1, 2), -1},
        {"mulDiv negative divisor", Money::mulDiv(1, 1, -2), -1},
        {"mulDiv a third", Money::mulDiv(1, 1, 3), 0},
        {"mulDiv wide intermediate", Money::mulDiv(kMax, kMax, kMax), kMax},
        {"mulDiv overflow", Money::mulDiv(kMax, 2, 1), kNone},
        {"mulDiv by zero", Money::mulDiv(5, 1, 0), kNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

} // namespace
