/*
 * Checks decimal numbers of up to 38 digits that are read from text, calculated exactly and
 * written back in a normal form. Reading and arithmetic give an optional, empty when the text is
 * malformed or there is no result that fits; the tables spell that as "none" and so hold good and
 * failing cases side by side. Division may lose digits, which are cut off without rounding.
 */
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include "tests/support/qtprinters.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const std::optional<Decimal> &d)
{
    return d ? d->toText() : u"none"_s;
}

Decimal number(const char16_t *t)
{
    // The text must be one that fromText accepts, since the optional is dereferenced directly.
    return *Decimal::fromText(QStringView(t));
}

TEST(Decimal, ReadsAndWritesPlainDecimalText)
{
    struct Case {
        const char16_t *in;
        const char16_t *out;
    };
    // Leading zeros, trailing zeros of the fraction, a plus sign and the sign of zero are dropped
    // on output. 38 digits are accepted and 39 refused, as are exponents, a decimal comma and
    // blanks inside the number, while blanks around it are ignored.
    const Case cases[] = {
        {u"0", u"0"}, {u"-0", u"0"}, {u"007", u"7"}, {u" 12.50 ", u"12.5"}, {u".5", u"0.5"},
        {u"3.", u"3"}, {u"-0.001", u"-0.001"}, {u"+4", u"4"}, {u"1500.00", u"1500"},
        {u"12345678901234567890123456789012345678", u"12345678901234567890123456789012345678"},
        {u"", u"none"}, {u"-", u"none"}, {u".", u"none"}, {u"1.2.3", u"none"}, {u"1e5", u"none"},
        {u"1 000", u"none"}, {u"1,5", u"none"}, {u"abc", u"none"},
        {u"123456789012345678901234567890123456789", u"none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.in).toStdString());
        EXPECT_EQ(text(Decimal::fromText(QStringView(c.in))), QString::fromUtf16(c.out));
    }
}

TEST(Decimal, ArithmeticIsExact)
{
    struct Case {
        const char *name;
        const char16_t *a;
        char op;
        const char16_t *b;
        const char16_t *result;
    };
    // Two 16-digit factors make a 32-digit product, which still fits; 38 nines plus 1 need 39
    // digits, so that sum is refused.
    const Case cases[] = {
        {"tenths add up", u"0.1", '+', u"0.2", u"0.3"},
        {"different scales", u"1.005", '+', u"2", u"3.005"},
        {"to zero", u"0.3", '-', u"0.3", u"0"},
        {"below zero", u"2", '-', u"2.75", u"-0.75"},
        {"product", u"1.1", '*', u"1.1", u"1.21"},
        {"negative product", u"-2.5", '*', u"4", u"-10"},
        {"product of 16 digits each", u"9999999999999999", '*', u"9999999999999999", u"99999999999999980000000000000001"},
        {"quotient", u"1", '/', u"4", u"0.25"},
        {"quotient cut, not rounded", u"2", '/', u"3", u"0.666666666666666666666666666666"},
        {"quotient of a small divisor", u"200", '/', u"0.1", u"2000"},
        {"negative quotient", u"-7", '/', u"2", u"-3.5"},
        {"division by zero", u"5", '/', u"0", u"none"},
        {"sum beyond 38 digits", u"99999999999999999999999999999999999999", '+', u"1", u"none"},
        {"product beyond 38 digits", u"10000000000000000000000000", '*', u"10000000000000000000000000", u"none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Decimal a = number(c.a);
        const Decimal b = number(c.b);
        std::optional<Decimal> r;
        switch (c.op) {
        case '+': r = a.plus(b); break;
        case '-': r = a.minus(b); break;
        case '*': r = a.times(b); break;
        default: r = a.dividedBy(b); break;
        }
        EXPECT_EQ(text(r), QString::fromUtf16(c.result));
    }
}

TEST(Decimal, DivisionCutsAtTheAskedScale)
{
    EXPECT_EQ(text(number(u"10").dividedBy(number(u"3"), 14)), u"3.33333333333333"_s);
    // 1 / 8 is 0.125; at scale 2 the 5 is dropped, where rounding half up would give 0.13.
    EXPECT_EQ(text(number(u"1").dividedBy(number(u"8"), 2)), u"0.12"_s);
    // Digits run out before the scale: the quotient is cut, never refused.
    EXPECT_EQ(text(number(u"2").dividedBy(number(u"3"), 60)), QString(u"0."_s + QString(38, u'6')));
    EXPECT_DOUBLE_EQ(number(u"-1500.25").toDouble(), -1500.25);
}

} // namespace
