/*
 * Pins down the stored purpose block: 1000 characters in which the purpose, fields 104 to 110 and
 * a reserved tail have fixed places. split must return each slot at its full width, blanks
 * included, and join must put the slots back at the same places, taking the tail from the block
 * passed to it. The budget payment test is run on the raw block and on the split one, and both
 * must agree.
 */
#include "payments/purposeblock.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The last argument makes leftJustified cut a longer text too, so the result has exactly the given
// width.
QString padded(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

// A stored block laid out by hand, slot by slot.
QString storedBlock()
{
    // The widths add up to 1000. Counted from 0, the fields start at 800, 840, 880, 890, 910, 940
    // and 960, and the tail at 970; the checks with mid below use these places.
    return padded(u"Оплата по счету 15\r\nбез НДС"_s, 800) + padded(u"18201061201010000510"_s, 40)
           + padded(u"45382000"_s, 40) + padded(u"ТП"_s, 10) + padded(u"МС.05.2024"_s, 20)
           + padded(u"0"_s, 30) + padded(u"0"_s, 20) + padded(u"1"_s, 10)
           + padded(u"reserved tail kept"_s, 30);
}

TEST(PurposeBlock, SplitGivesFixedWidthSlotsAndJoinRestoresTheBlock)
{
    const QString stored = storedBlock();
    ASSERT_EQ(stored.size(), 1000);
    const PurposeBlock b = PurposeBlock::split(stored);
    EXPECT_EQ(b.REMARK, padded(u"Оплата по счету 15\r\nбез НДС"_s, 800));
    EXPECT_EQ(b.P104, padded(u"18201061201010000510"_s, 40));
    EXPECT_EQ(b.P105, padded(u"45382000"_s, 40));
    EXPECT_EQ(b.P106, padded(u"ТП"_s, 10));
    EXPECT_EQ(b.P107, padded(u"МС.05.2024"_s, 20));
    EXPECT_EQ(b.P108, padded(u"0"_s, 30));
    EXPECT_EQ(b.P109, padded(u"0"_s, 20));
    EXPECT_EQ(b.P110, padded(u"1"_s, 10));
    EXPECT_EQ(b.join(stored), stored);
}

TEST(PurposeBlock, JoinPadsAndCutsEachSlotAndKeepsTheReservedTail)
{
    PurposeBlock b;
    b.REMARK = QString(805, u'П');                        // 5 over its 800
    b.P104 = u"18201061201010000510"_s + QString(20, u'9') + u"XYZ"_s; // 43 for 40
    b.P105 = u"45382000"_s;
    b.P106 = u"ТП-слишком-длинно"_s;
    b.P107 = u"ГД.00.2022"_s;
    b.P108 = QString(31, u'8');
    b.P109 = u"01.02.2024 и еще немного"_s;
    b.P110 = u"12345678901"_s;
    const QString tail = u"хвост, который никто не пишет!"_s;
    ASSERT_EQ(tail.size(), 30);
    // Only the last 30 characters of the old block may survive. An x in the result would mean that
    // join had copied from an earlier slot.
    const QString old = QString(970, u'x') + tail;

    const QString joined = b.join(old);
    ASSERT_EQ(joined.size(), 1000);
    EXPECT_EQ(joined.left(800), QString(800, u'П'));
    EXPECT_EQ(joined.mid(800, 40), u"18201061201010000510"_s + QString(20, u'9'));
    EXPECT_EQ(joined.mid(840, 40), padded(u"45382000"_s, 40));
    EXPECT_EQ(joined.mid(880, 10), u"ТП-слишком"_s);
    EXPECT_EQ(joined.mid(890, 20), padded(u"ГД.00.2022"_s, 20));
    EXPECT_EQ(joined.mid(910, 30), QString(30, u'8'));
    EXPECT_EQ(joined.mid(940, 20), u"01.02.2024 и еще нем"_s);
    EXPECT_EQ(joined.mid(960, 10), u"1234567890"_s);
    EXPECT_EQ(joined.mid(970), tail);

    // Split and join again change nothing more.
    EXPECT_EQ(PurposeBlock::split(joined).join(joined), joined);
}

TEST(PurposeBlock, ShortOrMissingStoredBlockReadsAsBlanks)
{
    // Slots beyond the end of a short block come back as blanks of full width, not as empty
    // strings. join without an old block has no tail to keep and fills it with blanks.
    const PurposeBlock b = PurposeBlock::split(u"Аренда"_s);
    EXPECT_EQ(b.REMARK, padded(u"Аренда"_s, 800));
    EXPECT_EQ(b.P110, QString(10, u' '));
    EXPECT_EQ(b.join(), padded(u"Аренда"_s, 1000));
    EXPECT_EQ(PurposeBlock{}.join(), QString(1000, u' '));
}

TEST(PurposeBlock, BudgetPaymentWhenAnyIndicatorIsNotBlank)
{
    struct Case {
        const char *name;
        int position; // 1-based position of a single non-blank, 0 for none
        bool budget;
    };
    // The positions stand on both sides of each border: 800 ends the purpose and 801 opens field
    // 104, 970 ends field 110 and 971 opens the tail. The character set there is a 0, which counts
    // as filled in; only blanks leave a field empty.
    const Case cases[] = {
        {"purpose only", 0, false},
        {"last purpose character", 800, false},
        {"first KBK character", 801, true},
        {"OKTMO", 860, true},
        {"tax period", 900, true},
        {"last payment type character", 970, true},
        {"reserved tail", 971, false},
        {"last reserved character", 1000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString block = padded(u"Оплата"_s, 1000);
        if (c.position > 0)
            block[c.position - 1] = u'0';
        EXPECT_EQ(PurposeBlock::isBudgetPayment(block), c.budget);
        EXPECT_EQ(PurposeBlock::split(block).isBudgetPayment(), c.budget);
    }
    // This block ends within the purpose, so the fields are missing altogether and must count as
    // blank.
    EXPECT_FALSE(PurposeBlock::isBudgetPayment(u"Оплата"_s));
}

} // namespace
