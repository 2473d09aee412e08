/*
 * Checks the text form of list layouts, the look settings of a list and the marker colours. Layout
 * tests parse a text into a ListFormat, change or inspect its columns and groups, and in one case
 * write it back and parse it again. The look tests compare ListLook values with defaults chosen by
 * a scale and show which stored values clamping replaces. The marker test runs one function in
 * both directions, from number to colour and back.
 */
#include "platform/listformat.h"
#include "platform/listlook.h"
#include "platform/markercolor.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One layout with most features at once: five columns, the third and fourth inside a group,
// irregular blanks, a zero width and a doubled quote that stands for one. Two tests share it, so a
// change here affects both.
const QString Design = u"{f=1 w=12 h='_' ico}{f=2 w=50 a=R h='Номер' p='@n6' r x}"
                       u"[h='Плательщик'](  {f=3 w=160 h='Наименование' r}{f=4 w=80 h='ИНН' p='@s12'} )"
                       u"{f=5 w=0 h='It''s' hc=255}"_s;

TEST(ListFormat, ParsesColumnsGroupsAndFlags)
{
    auto f = ListFormat::parse(Design);
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(f->columnCount(), 5);
    EXPECT_EQ(f->columns[0].header, u"_"_s);
    EXPECT_TRUE(f->columns[0].icon);
    EXPECT_EQ(f->columns[1].align, QChar(u'R'));
    EXPECT_EQ(f->columns[1].picture, u"@n6"_s);
    EXPECT_TRUE(f->columns[1].resizable);
    EXPECT_TRUE(f->columns[1].fixed);
    // A column's group number counts from 1 and 0 means no group, while the groups list is indexed
    // from 0: group 1 is groups[0].
    EXPECT_EQ(f->columns[2].group, 1);
    EXPECT_EQ(f->columns[3].group, 1);
    EXPECT_EQ(f->columns[4].group, 0);
    EXPECT_EQ(f->columns[4].header, u"It's"_s);
    EXPECT_EQ(f->columns[4].headerColor, 255);
    ASSERT_EQ(f->groups.size(), 1);
    EXPECT_EQ(f->groups[0].header, u"Плательщик"_s);
    // Takes a column index, not a group number. Column 2 shares its group with column 3, giving 2;
    // column 4 has no group and counts as 1.
    EXPECT_EQ(f->groupSize(2), 2);
    EXPECT_EQ(f->groupSize(4), 1);
    EXPECT_EQ(f->frozenCount(), 0);   // the first column is not frozen
}

TEST(ListFormat, WritesOneFormThatReadsBackTheSame)
{
    auto f = ListFormat::parse(Design);
    ASSERT_TRUE(f.has_value());
    const QString text = f->toText();
    auto again = ListFormat::parse(text);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *f);
    // The written text may differ from Design, since blanks are tidied, but writing must be
    // stable: a second pass yields the same text as the first.
    EXPECT_EQ(again->toText(), text);
    EXPECT_FALSE(text.contains(u"  "_s));
}

TEST(ListFormat, RefusesTextsThatAreNotLayouts)
{
    // In order: empty, only blanks, an unclosed brace, an unclosed quote, a group without columns,
    // an unknown key, an unknown alignment, a bare word and a header colour that is too large.
    // Each gives no layout at all, not a partial one.
    for (const QString &bad : {u""_s, u"   "_s, u"{f=1 w=10"_s, u"{f=1 h='open}"_s, u"[h='g']()"_s,
                               u"{f=1 zz=3}"_s, u"{f=1 a=Q}"_s, u"column"_s, u"{f=1 hc=99999999}"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(ListFormat::parse(bad).has_value());
    }
}

TEST(ListFormat, HeaderTokensAreReplacedOnlyWhenWhole)
{
    auto f = ListFormat::parse(u"{f=1 h='_'}{f=2 h='[M]'}{f=3 h='$$'}{f=4 h='_x'}{f=5 h='Сумма $$'}"_s);
    ASSERT_TRUE(f.has_value());
    f->replaceHeaderTokens();
    EXPECT_EQ(f->columns[0].header, u"•"_s);
    EXPECT_EQ(f->columns[1].header, u"™"_s);
    EXPECT_EQ(f->columns[2].header, u"±"_s);
    EXPECT_EQ(f->columns[3].header, u"_x"_s);
    EXPECT_EQ(f->columns[4].header, u"Сумма $$"_s);
}

TEST(ListFormat, SameDesignComparesWithTrailingBlanksCut)
{
    EXPECT_TRUE(ListFormat::sameDesign(u"{f=1 w=10}   "_s, u"{f=1 w=10}"_s));
    EXPECT_FALSE(ListFormat::sameDesign(u"{f=1 w=10}"_s, u"{f=1 w=11}"_s));
    // Only trailing blanks are ignored; a leading one makes the designs differ.
    EXPECT_FALSE(ListFormat::sameDesign(u" {f=1 w=10}"_s, u"{f=1 w=10}"_s));
}

TEST(ListFormat, FreezingTakesTheColumnsBeforeAndReleasingThoseAfter)
{
    auto f = ListFormat::parse(u"{f=1 w=5}{f=2 w=5}{f=3 w=5}{f=4 w=5}"_s);
    ASSERT_TRUE(f.has_value());
    // Column indexes count from 0. Freezing 2 also freezes 0 and 1, making 3; releasing 1 then
    // releases 2 as well and leaves only column 0.
    f->setFrozen(2, true);
    EXPECT_EQ(f->frozenCount(), 3);
    f->setFrozen(1, false);
    EXPECT_EQ(f->frozenCount(), 1);
}

TEST(ListFormat, GroupWidthIsTheSumOfItsVisibleColumns)
{
    auto f = ListFormat::parse(u"[h='g' w=1]({f=1 w=30}{f=2 w=0}{f=3 w=20})"_s);
    ASSERT_TRUE(f.has_value());
    // 30 + 0 + 20 = 50 replaces the stored width of 1; the column of width 0 adds nothing.
    f->updateGroupWidth(0);
    EXPECT_EQ(f->groups[0].width, 50);
}

struct LookCase
{
    int scale;
    int grid;
    int rowHeight;
    int fontSize;
};

TEST(ListLook, DefaultsFollowTheScale)
{
    // Scales 10, 11 and 12 have defaults of their own; 7 and 17, outside them, get the values of
    // 11.
    const LookCase cases[] = {{10, 10, 10, 10}, {11, 9, 9, 11}, {12, 9, 10, 12}, {7, 9, 9, 11}, {17, 9, 9, 11}};
    for (const LookCase &c : cases) {
        SCOPED_TRACE(c.scale);
        const ListLook d = ListLook::defaults(c.scale);
        EXPECT_EQ(d.gridColor, c.grid);
        EXPECT_EQ(d.rowHeight, c.rowHeight);
        EXPECT_EQ(d.fontSize, c.fontSize);
        EXPECT_EQ(d.barColor, 0);
        EXPECT_EQ(d.wheelStep, 40);
        EXPECT_EQ(d.fontCode, 1);
        EXPECT_EQ(d.fsetup, 0);
    }
}

TEST(ListLook, ClampReplacesOnlyValuesOutOfRange)
{
    // By position, 36, 5, 0, 41 and 6 are out of range and become the defaults for scale 11,
    // namely 9, 9, 40, 11 and 1. The 14 is in range and stays.
    ListLook l{1, 36, 14, 5, 0, 41, 6};
    l.clamp(11);
    EXPECT_EQ(l, (ListLook{1, 9, 14, 9, 40, 11, 1}));

    // These values sit at or near the ends of what is accepted, such as 35 where 36 was refused
    // above and 5 where 6 was, so a limit set too tight would show here.
    ListLook kept{1, 35, 35, 40, 255, 8, 5};
    EXPECT_EQ(kept.clamped(11), kept);

    // Switched off: every value is the default, whatever was stored.
    ListLook off{0, 3, 3, 20, 100, 20, 3};
    EXPECT_EQ(off.clamped(10), ListLook::defaults(10));
}

TEST(ListLook, FontCodesAndSelectedText)
{
    EXPECT_EQ(ListLook::fontFamily(3), u"Tahoma"_s);
    // The fallbacks differ by direction: an unknown code gives Arial, while an unknown family name
    // gives code 1, not Arial's code 5. Names are matched without regard to case.
    EXPECT_EQ(ListLook::fontFamily(9), u"Arial"_s);
    EXPECT_EQ(ListLook::fontCodeOf(u"calibri"_s), 2);
    EXPECT_EQ(ListLook::fontCodeOf(u"Segoe UI"_s), 1);
    EXPECT_EQ(ListLook::fontCodeOf(u"Arial"_s), 5);
    EXPECT_EQ(ListLook::selectedTextColor(3), 0xFFFFFF);
    EXPECT_EQ(ListLook::selectedTextColor(14), 0xFFFFFF);
    EXPECT_EQ(ListLook::selectedTextColor(10), 0x000000);
    EXPECT_EQ(ListLook::selectedTextColor(0), -1);
}

TEST(Markers, ColourAndNumberBothWays)
{
    // The second argument picks the direction: 1 turns a number into a colour, 2 a colour into a
    // number. A bad number gives -1, because 0 is a real colour, black, which belongs to marker 1.
    // An unknown colour or direction gives 0, which is no marker's number.
    EXPECT_EQ(Markers::MarkerColor(0, 1), -1);
    EXPECT_EQ(Markers::MarkerColor(36, 1), -1);
    EXPECT_EQ(Markers::MarkerColor(14, 1), 0xFF0000);
    EXPECT_EQ(Markers::MarkerColor(0x000000, 2), 1);
    EXPECT_EQ(Markers::MarkerColor(0x123456, 2), 0);
    EXPECT_EQ(Markers::MarkerColor(-1, 2), 0);
    EXPECT_EQ(Markers::MarkerColor(5, 3), 0);
    for (int m = 1; m <= Markers::Count; ++m) {
        SCOPED_TRACE(m);
        // The round trip works only while no two markers share a colour, so a duplicate added to
        // the palette fails here.
        EXPECT_EQ(Markers::MarkerColor(Markers::MarkerColor(m, 1), 2), m);
    }
    // Red is the low byte.
    EXPECT_EQ(Markers::toQColor(0x0000FF), QColor(255, 0, 0));
    // Blue is the high of the three bytes: 255 shifted left by 16 is 0xFF0000.
    EXPECT_EQ(Markers::fromQColor(QColor(0, 0, 255)), 0xFF0000);
}

} // namespace
