/*
 * Drives a calculator engine with key names and checks its fields and its result. Keys go in as
 * one text separated by spaces, and the engine updates its total and, when a pack size is given,
 * the matching packs and pieces. The result stays at the value handed in until OK accepts the new
 * one.
 */
#include "output/calcbigengine.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A pack of 0 means plain arithmetic. In those rows the packs and pieces columns are fillers that
// are not compared.
struct Sequence
{
    const char *name;
    QString initial;
    int pack;
    bool onPacks;
    QString keys;
    QString packs;
    QString pieces;
    QString total;
    double result;
};

TEST(CalcBigEngine, KeySequences)
{
    // Operations run left to right, so 2 + 3 x 4 is 5 x 4 = 20. The result there stays 0 because
    // OK was not pressed. With 12 to a pack, 30 opens as 2 packs and 6 pieces. Typing 3 packs
    // gives 3 x 12 + 6 = 42, which becomes the result in the row that ends with OK.
    const Sequence cases[] = {
        {"plus four", u"125.50"_s, 0, false, u"+ 4 OK"_s, u"0"_s, u"0"_s, u"129.5"_s, 129.5},
        {"left to right", u""_s, 0, false, u"2 + 3 x 4 ="_s, u"0"_s, u"0"_s, u"20"_s, 0.0},
        {"zero then five", u""_s, 0, false, u"0 5"_s, u"0"_s, u"0"_s, u"5"_s, 0.0},
        {"point first", u""_s, 0, false, u"."_s, u"0"_s, u"0"_s, u"0."_s, 0.0},
        {"one point", u""_s, 0, false, u"1 . 5 . 2"_s, u"0"_s, u"0"_s, u"1.52"_s, 0.0},
        {"double zero", u""_s, 0, false, u"7 00"_s, u"0"_s, u"0"_s, u"700"_s, 0.0},
        {"negate and back", u""_s, 0, false, u"5 +/- BS"_s, u"0"_s, u"0"_s, u"0"_s, 0.0},
        {"backspace", u""_s, 0, false, u"1 2 3 BS"_s, u"0"_s, u"0"_s, u"12"_s, 0.0},
        {"plus one minus one", u"10"_s, 0, false, u"+1 +1 -1"_s, u"0"_s, u"0"_s, u"11"_s, 10.0},
        {"clear", u"42"_s, 0, false, u"5 + 3 C"_s, u"0"_s, u"0"_s, u"0"_s, 42.0},
        {"decimal sums", u""_s, 0, false, u". 1 + . 2 OK"_s, u"0"_s, u"0"_s, u"0.3"_s, 0.3},
        {"division by zero", u""_s, 0, false, u"8 / 0 ="_s, u"0"_s, u"0"_s, u"0"_s, 0.0},
        {"cancel", u"7"_s, 0, false, u"9 9 Cancel"_s, u"0"_s, u"0"_s, u"99"_s, 7.0},
        {"goods opened on total", u"30"_s, 12, false, u""_s, u"2"_s, u"6"_s, u"30"_s, 30.0},
        {"goods typing packs", u"30"_s, 12, false, u"Q 3"_s, u"3"_s, u"6"_s, u"42"_s, 30.0},
        {"goods opened on packs", u"30"_s, 12, true, u"3 OK"_s, u"3"_s, u"6"_s, u"42"_s, 42.0},
        {"typing stops at 20", u""_s, 0, false, u"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2"_s, u"0"_s, u"0"_s,
         u"12345678901234567890"_s, 0.0},
    };
    for (const Sequence &c : cases) {
        SCOPED_TRACE(c.name);
        CalcBigEngine e(c.initial, c.pack, c.onPacks);
        e.pressAll(c.keys);
        // The split into packs and pieces has a meaning just with a pack size.
        if (c.pack > 0) {
            EXPECT_EQ(e.field(CalcBigEngine::Packs), c.packs);
            EXPECT_EQ(e.field(CalcBigEngine::Pieces), c.pieces);
        }
        EXPECT_EQ(e.field(CalcBigEngine::Total), c.total);
        EXPECT_DOUBLE_EQ(e.result(), c.result);
    }
}

TEST(CalcBigEngine, BackspaceRightAfterOpeningBeepsAndChangesNothing)
{
    CalcBigEngine e(u"15"_s);
    // The value handed in was not typed, so there is no digit to take back.
    e.press(u"BS"_s);
    EXPECT_TRUE(e.beeped());
    EXPECT_EQ(e.field(CalcBigEngine::Total), u"15"_s);
}

TEST(CalcBigEngine, KeysAfterClosingAreIgnored)
{
    CalcBigEngine e(u"1"_s);
    e.press(u"OK"_s);
    // OK closed the engine, so press reports false and the accepted 1 stays.
    EXPECT_FALSE(e.press(u"5"_s));
    EXPECT_DOUBLE_EQ(e.result(), 1.0);
    EXPECT_TRUE(e.accepted());
}

TEST(CalcBigEngine, NeverWritesAnExponent)
{
    // Very large and very small values, which default formatting would write with an exponent, and
    // sums with a binary rounding tail.
    const double values[] = {1e20, 123456789012345678.0, 1e-7, -4.5e15, 0.1 + 0.2, 1.0 / 3.0, 99999999999999.99};
    for (double v : values) {
        SCOPED_TRACE(v);
        const QString t = CalcBigEngine::numberText(v);
        EXPECT_FALSE(t.contains(u'e', Qt::CaseInsensitive)) << t.toStdString();
    }
    EXPECT_EQ(CalcBigEngine::numberText(1e20), u"100000000000000000000"_s);
    // The double sum is slightly above 0.3, and the tail must not reach the display.
    EXPECT_EQ(CalcBigEngine::numberText(0.1 + 0.2), u"0.3"_s);
    // Negative zero must lose its sign.
    EXPECT_EQ(CalcBigEngine::numberText(-0.0), u"0"_s);

    CalcBigEngine e;
    // The product is about 1e20, so the exponent rule is checked through the keys as well.
    e.pressAll(u"9 9 9 9 9 9 9 9 9 9 x 9 9 9 9 9 9 9 9 9 9 ="_s);
    EXPECT_FALSE(e.field(CalcBigEngine::Total).contains(u'e', Qt::CaseInsensitive));
}

} // namespace
