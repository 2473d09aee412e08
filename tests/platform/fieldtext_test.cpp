/*
 * Checks the text rules for fields: how much a field holds, how text is trimmed, cut and padded,
 * and how it is put in upper case and searched. Searching has two steps: what was typed becomes an
 * upper-case mask between stars, and the mask is then matched against a text. Many sample texts
 * have the form ^name|number, so a typed ^ or | ties the search to the start or end of the name
 * while staying an ordinary character to the matcher.
 */
#include "platform/fieldtext.h"

#include "platform/tabledef.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FieldText, CapacityOfFieldTypes)
{
    EXPECT_EQ(FieldText::capacity({"NAME", FieldType::Text, 20}), 20);
    EXPECT_EQ(FieldText::capacity({"NAME", FieldType::CText, 20}), 19);
    // CText and PText hold one less than their declared size, 255 of 256 here; the next case shows
    // that size 0 gives 0 and not -1.
    EXPECT_EQ(FieldText::capacity({"NAME", FieldType::PText, 256}), 255);
    EXPECT_EQ(FieldText::capacity({"NAME", FieldType::PText, 0}), 0);
    EXPECT_EQ(FieldText::capacity({"DOC_REM", FieldType::Memo, 2048}), 2048);
    // A decimal field is not a text field, so its capacity is 0 whatever its size.
    EXPECT_EQ(FieldText::capacity({"S1", FieldType::Decimal, 13, 2}), 0);
}

TEST(FieldText, ClipCutPad)
{
    EXPECT_EQ(FieldText::clip(u"ООО Ромашка   "_s), u"ООО Ромашка"_s);
    // Trailing blanks go, but leading ones stay, and so does a tab at the end.
    EXPECT_EQ(FieldText::clip(u"  a "_s), u"  a"_s);
    EXPECT_EQ(FieldText::clip(u"    "_s), QString());
    EXPECT_EQ(FieldText::clip(u"a\t"_s), u"a\t"_s);

    EXPECT_EQ(FieldText::pad(u"ab"_s, 4), u"ab  "_s);
    EXPECT_EQ(FieldText::pad(u"abcdef"_s, 4), u"abcd"_s);
    EXPECT_EQ(FieldText::pad(QString(), 3), u"   "_s);
    EXPECT_EQ(FieldText::cut(u"abcdef"_s, 4), u"abcd"_s);
    EXPECT_EQ(FieldText::cut(u"ab"_s, 4), u"ab"_s);
    EXPECT_EQ(FieldText::cut(u"ab"_s, 0), QString());
    // A character outside the BMP is never split in half.
    EXPECT_EQ(FieldText::cut(u"ab😀"_s, 3), u"ab"_s);
    EXPECT_EQ(FieldText::pad(u"ab😀"_s, 3), u"ab "_s);
}

TEST(FieldText, UpperAndFoldCyrillicAndLatin)
{
    struct Case {
        QString text;
        QString upper;
    };
    // Full Unicode case mapping would turn ß into SS and lengthen the text. upper leaves it alone,
    // as it does the micro sign, so the length holds.
    const Case cases[] = {
        {u"ёлка"_s, u"ЁЛКА"_s},
        {u"Ёж и ёж"_s, u"ЁЖ И ЁЖ"_s},
        {u"абвгдежзийклмнопрстуфхцчшщъыьэюя"_s, u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_s},
        {u"abcxyz 123"_s, u"ABCXYZ 123"_s},
        {u"ґєії ў"_s, u"ҐЄІЇ Ў"_s},
        // One character stays one character.
        {u"straße"_s, u"STRAßE"_s},
        {u"5µm"_s, u"5µM"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FieldText::upper(c.text), c.upper);
        // fold must make a text equal to its upper case, or an upper-case mask would miss
        // lower-case text.
        EXPECT_EQ(FieldText::fold(c.text), FieldText::fold(c.upper));
    }
    EXPECT_EQ(FieldText::fold(u"ё"_s), FieldText::fold(u"Ё"_s));
    EXPECT_NE(FieldText::fold(u"Ё"_s), FieldText::fold(u"Е"_s));
    EXPECT_EQ(FieldText::upper(QChar(u'ё')), QChar(u'Ё'));
}

TEST(FieldText, SearchMask)
{
    EXPECT_EQ(FieldText::searchMask(u"ооо  "_s), u"*ООО*"_s);
    EXPECT_EQ(FieldText::searchMask(u"  ёж"_s), u"*  ЁЖ*"_s);
    EXPECT_EQ(FieldText::searchMask(u"^рога|"_s), u"*^РОГА|*"_s);
    // A blank entry gives an empty mask and not **, which would match everything.
    EXPECT_EQ(FieldText::searchMask(u"   "_s), QString());
    EXPECT_EQ(FieldText::searchMask(QString()), QString());
}

TEST(FieldText, WildcardMatch)
{
    struct Case {
        const char *name;
        QString mask;
        QString text;
        bool matches;
    };
    // In the first back-tracking case the star has to take the first A of AAAB so that AAB fits
    // the rest. Apart from * and ?, characters stand for themselves, so [А-Я] does not match Б.
    const Case cases[] = {
        {"anywhere", u"*ООО*"_s, u"^ЗАО РОМАШКА И ООО|7701"_s, true},
        {"absent", u"*ООО*"_s, u"^ЗАО РОМАШКА|7701"_s, false},
        {"anchored at the name's start", u"*^ООО*"_s, u"^ООО РОМАШКА|"_s, true},
        {"not at the name's start", u"*^ООО*"_s, u"^ЗАО ООО|"_s, false},
        {"anchored at the name's end", u"*ООО|*"_s, u"^РОМАШКА ООО|7701"_s, true},
        {"folded on both sides", u"*ёЛк*"_s, u"^Ёлки-палки|"_s, true},
        {"Ё is not Е", u"*ЕЛК*"_s, u"^ЁЛКИ|"_s, false},
        {"Latin folded", u"*abc*"_s, u"XABCX"_s, true},
        {"? is one character", u"A?C"_s, u"ABC"_s, true},
        {"? is not none", u"A?C"_s, u"AC"_s, false},
        {"? on empty", u"?"_s, QString(), false},
        {"? on two", u"?"_s, u"AB"_s, false},
        {"star on empty", u"*"_s, QString(), true},
        {"empty on empty", QString(), QString(), true},
        {"empty on text", QString(), u"A"_s, false},
        {"whole text, not a part", u"АБ"_s, u"АБВ"_s, false},
        {"stars in order", u"*A*B*C*"_s, u"XAXBXCX"_s, true},
        {"stars out of order", u"*A*B*C*"_s, u"XCXBXA"_s, false},
        {"back-tracking", u"*AAB*"_s, u"AAAB"_s, true},
        {"back-tracking at the end", u"*AB"_s, u"AAB"_s, true},
        {"trailing literal", u"A*"_s, u"B"_s, false},
        {"dot is literal", u"*.*"_s, u"ABC"_s, false},
        {"dot matches a dot", u"*.*"_s, u"A.B"_s, true},
        {"brackets are literal", u"*[А-Я]*"_s, u"Б"_s, false},
        {"brackets match themselves", u"*[А-Я]*"_s, u"x[А-Я]y"_s, true},
        {"parenthesis", u"*(*"_s, u"A(B"_s, true},
        {"plus is literal", u"*A+*"_s, u"AA"_s, false},
        {"backslash is literal", u"*\\*"_s, u"A\\B"_s, true},
        {"caret and dollar", u"*$^*"_s, u"1$^2"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FieldText::wildcardMatch(c.mask, c.text), c.matches);
    }
}

TEST(FieldText, WildcardMatchOfManyStarsStaysQuick)
{
    // A pattern that makes naive recursion exponential.
    const QString text(2000, u'A');
    // The text has no B, so every way of spreading the A's over the stars fails, the slowest case
    // for a matcher that tries them all.
    EXPECT_FALSE(FieldText::wildcardMatch(u"*A*A*A*A*A*A*A*A*A*A*B"_s, text));
    EXPECT_TRUE(FieldText::wildcardMatch(u"*A*A*A*A*A*A*A*A*A*A*"_s, text));
}

} // namespace
