/*
 * Drives a calculator with a paper tape and checks display, result, memory, paste and tape lines.
 * Keys arrive as names separated by spaces. Typed digits build an entry, and an operation or the
 * equals key works on it and, in the rows that check the tape, adds lines there. The display holds
 * 16 characters: a long fraction is cut to fit, while a number whose integer part is too wide
 * clears the calculation or is refused on paste.
 */
#include "output/calctapeengine.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/qtprinters.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Line = CalcTapeEngine::TapeLine;
// The tape line drawn between the operands and the result.
const QString Separator(26, u'-');

// One key sequence with the display expected at its end. An empty optional means that the row does
// not check that part, which differs from expecting 0 or an empty tape.
struct Case
{
    const char *name;
    QString initial;
    QString keys;
    QString display;
    std::optional<double> result = std::nullopt;   // checked after OK or Cancel
    std::optional<std::vector<Line>> tape = std::nullopt;
    bool beeps = false;
};

TEST(CalcTapeEngine, KeySequences)
{
    // Percent depends on the pending operation. For 200 + 10 % the 10 becomes 20, a tenth of the
    // first operand, and the tape shows both the 10 and the 20 before the 220. For 200 * 10 % it
    // becomes 0.1, giving 20, and for division 200 / 0.1 = 2000. A third is cut to
    // 0.33333333333333, which is 16 characters, and two thirds end in 6 because nothing is
    // rounded. 999999999 squared has 18 integer digits, so the display falls to 0.
    const Case cases[] = {
        {"cancel gives back the value handed in", u"1500"_s, u"2 Cancel"_s, u"2"_s, 1500.0},
        {"the value handed in is shown", u"1500.00"_s, QString(), u"1500.00"_s},
        {"OK finishes the pending operation", u"0"_s, u"5 + 3 OK"_s, u"8"_s, 8.0},
        {"percent of the last result is added", u"0"_s, u"2 0 0 + 1 0 %"_s, u"220"_s, std::nullopt,
         std::vector<Line>{{QString(), u"200"_s}, {u"+  %"_s, u"10"_s}, {u"+"_s, u"20"_s},
                           {QString(), Separator}, {u"="_s, u"220"_s}, {QString(), QString()}}},
        {"percent subtracted", u"0"_s, u"2 0 0 - 1 0 %"_s, u"180"_s},
        {"a times b percent is a b hundredths", u"0"_s, u"2 0 0 * 1 0 %"_s, u"20"_s, std::nullopt,
         std::vector<Line>{{QString(), u"200"_s}, {u"*  %"_s, u"10"_s}, {u"*"_s, u"0.1"_s},
                           {QString(), Separator}, {u"="_s, u"20"_s}, {QString(), QString()}}},
        {"a divided by b percent", u"0"_s, u"2 0 0 / 1 0 %"_s, u"2000"_s},
        {"2 + 3 = on the tape", u"0"_s, u"2 + 3 ="_s, u"5"_s, std::nullopt,
         std::vector<Line>{{QString(), u"2"_s}, {u"+"_s, u"3"_s}, {QString(), Separator}, {u"="_s, u"5"_s},
                           {QString(), QString()}}},
        {"reciprocal", u"0"_s, u"4 1/x"_s, u"0.25"_s},
        {"reciprocal of 0", u"0"_s, u"0 1/x"_s, u"0"_s},
        {"reciprocal cut to the display", u"0"_s, u"3 1/x"_s, u"0.33333333333333"_s},
        {"plus twice adds the first operand again", u"0"_s, u"2 + +"_s, u"4"_s},
        {"a 17th digit is not taken", u"0"_s, u"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7"_s, u"1234567890123456"_s},
        {"a product too wide clears the calculation", u"0"_s, u"9 9 9 9 9 9 9 9 9 * 9 9 9 9 9 9 9 9 9 ="_s,
         u"0"_s},
        {"an integer part too wide is no cut number", u"9999999999999999"_s, u"+ 1 . 5 ="_s, u"0"_s},
        {"a long quotient is cut to 16", u"0"_s, u"1 0 / 3 ="_s, u"3.33333333333333"_s},
        {"a quotient cut, not rounded", u"0"_s, u"2 / 3 ="_s, u"0.66666666666666"_s},
        {"tenths add up exactly", u"0"_s, u". 1 + . 2 ="_s, u"0.3"_s, std::nullopt,
         std::vector<Line>{{QString(), u"0.1"_s}, {u"+"_s, u"0.2"_s}, {QString(), Separator},
                           {u"="_s, u"0.3"_s}, {QString(), QString()}}},
        {"memory keys are exact", u"0"_s, u". 1 M+ . 2 M+ C MR"_s, u"0.3"_s},
        {"memory minus and store", u"0"_s, u"5 MS 2 M- MR"_s, u"3"_s},
        {"memory cleared", u"0"_s, u"5 MS MC MR"_s, u"0"_s},
        {"division by zero shows 0 and goes on", u"0"_s, u"5 / 0 = 7 + 1 ="_s, u"8"_s},
        {"backspace after typing", u"0"_s, u"1 2 BS"_s, u"1"_s},
        {"backspace on -5", u"0"_s, u"5 +/- BS"_s, u"0"_s},
        {"backspace to 0, then the point", u"0"_s, u"7 BS ."_s, u"."_s},
        {"a second point is ignored", u"0"_s, u"1 . 5 . 2"_s, u"1.52"_s},
        {"change of sign keeps typing", u"0"_s, u"1 2 . +/- 5"_s, u"-12.5"_s},
        {"CE clears the entry and finishes", u"0"_s, u"5 + 3 CE"_s, u"5"_s},
        {"C clears everything", u"0"_s, u"5 + 3 C"_s, u"0"_s},
        {"left to right", u"0"_s, u"2 + 3 * 4 ="_s, u"20"_s},
        {"grouped value handed in", u"1 500,50"_s, u"OK"_s, u"1500.50"_s, 1500.5},
        {"grouping with a point", u"1,234,567.25"_s, QString(), u"1234567.25"_s},
        {"blank value", QString(), QString(), u"0"_s},
        {"E as value", u"E"_s, u"Cancel"_s, u"0"_s, 0.0},
        {"value that is no number", u"12abc"_s, QString(), u"0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CalcTapeEngine e(c.initial);
        // A key sequence that is not taken ends the whole test here, since the checks below would
        // compare a half-finished state.
        ASSERT_TRUE(e.pressAll(c.keys));
        EXPECT_EQ(e.display(), c.display);
        // A result is checked in rows that end with OK or Cancel, so the engine must be closed
        // too. After Cancel display and result differ: the first row shows 2 but gives back 1500.
        if (c.result) {
            EXPECT_TRUE(e.isClosed());
            EXPECT_DOUBLE_EQ(e.result(), *c.result);
        }
        if (c.tape) {
            // The sizes have to match before the loop, because it indexes both lists by the
            // expected length.
            ASSERT_EQ(e.tape().size(), qsizetype(c.tape->size()));
            for (size_t i = 0; i < c.tape->size(); ++i) {
                // Operation and value are compared apart so that a failure names the column as
                // well as the line.
                EXPECT_EQ(e.tape().at(qsizetype(i)).operation, c.tape->at(i).operation) << "line " << i;
                EXPECT_EQ(e.tape().at(qsizetype(i)).value, c.tape->at(i).value) << "line " << i;
            }
        }
    }
}

TEST(CalcTapeEngine, BeepsWhereAKeyCannotAct)
{
    struct Beep { const char *name; QString keys; bool beeps; };
    // The engine opens with 3, yet backspace beeps: a value handed in is not a typed entry.
    // Division by zero beeps too, while an unfinished division does not.
    const Beep cases[] = {
        {"backspace with nothing typed", u"BS"_s, true},
        {"backspace after typing", u"4 BS"_s, false},
        {"division by zero", u"5 / 0 ="_s, true},
        {"division", u"5 / 2"_s, false},
    };
    for (const Beep &c : cases) {
        SCOPED_TRACE(c.name);
        CalcTapeEngine e(u"3"_s);
        ASSERT_TRUE(e.pressAll(c.keys));
        EXPECT_EQ(e.beeped(), c.beeps);
    }
}

TEST(CalcTapeEngine, MemoryIndicatorFollowsTheMemory)
{
    CalcTapeEngine e;
    EXPECT_FALSE(e.memoryShown());
    e.pressAll(u"7 M+"_s);
    EXPECT_TRUE(e.memoryShown());
    // The second 7 has to start a new entry after M+. If it were appended, 77 would be taken off
    // and the memory would hold -70 instead of 0.
    e.pressAll(u"7 M-"_s);
    // The indicator follows the value, so a memory that comes back to zero counts as empty.
    EXPECT_FALSE(e.memoryShown());
    EXPECT_EQ(e.memoryText(), u"0"_s);
}

TEST(CalcTapeEngine, PasteTakesOnlyNumbersTheDisplayCanShow)
{
    struct Paste { const char *name; QString text; bool taken; QString display; };
    // Spaces around and inside the number are dropped, and a comma serves as the decimal point. A
    // long fraction may lose digits, here down to 3.14159265358979. A 17-digit integer is refused,
    // since cutting it would change its size, and the 9 stays.
    const Paste cases[] = {
        {"plain", u" 42.5 "_s, true, u"42.5"_s},
        {"grouped with a comma point", u"1 234,56"_s, true, u"1234.56"_s},
        {"long fraction cut", u"3.14159265358979323846"_s, true, u"3.14159265358979"_s},
        {"no number", u"сумма"_s, false, u"9"_s},
        {"empty", QString(), false, u"9"_s},
        {"integer part too wide", u"12345678901234567"_s, false, u"9"_s},
    };
    for (const Paste &c : cases) {
        SCOPED_TRACE(c.name);
        CalcTapeEngine e(u"9"_s);
        EXPECT_EQ(e.paste(c.text), c.taken);
        EXPECT_EQ(e.display(), c.display);
        // A pasted number counts as typed, so it is no longer a new entry. After a refused paste
        // the next digit still replaces the 9.
        EXPECT_EQ(e.isNewEntry(), !c.taken);
    }
    CalcTapeEngine e(u"0"_s);
    e.paste(u"12"_s);
    e.pressAll(u"3"_s);   // typing goes on after a paste
    EXPECT_EQ(e.display(), u"123"_s);
    EXPECT_EQ(e.copyText(), u"123"_s);
}

TEST(CalcTapeEngine, TapeIsClearedAndItsSwitchKept)
{
    // The second argument opens the engine with the tape shown.
    CalcTapeEngine e(QString(), true);
    e.pressAll(u"1 + 1 ="_s);
    EXPECT_FALSE(e.tape().isEmpty());
    // CLEARTAPE empties the list, and TAPE then switches it from shown to hidden. The two are
    // independent, so lines are still recorded below while the tape is hidden.
    e.pressAll(u"CLEARTAPE TAPE"_s);
    EXPECT_TRUE(e.tape().isEmpty());
    EXPECT_FALSE(e.tapeShown());
    e.pressAll(u"5 +"_s);   // a new tape starts its first number without a sign
    // Stops the test before first() is called on an empty list, which Qt does not allow.
    ASSERT_FALSE(e.tape().isEmpty());
    EXPECT_EQ(e.tape().first().operation, QString());
}

} // namespace
