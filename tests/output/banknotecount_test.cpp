/*
 * Checks the sums of a cash count and the fixed-width text that carries the counts. Row 0 holds
 * the 5000-rouble notes, rows 7 to 14 the coins, and sums are in kopecks. The text has 15 slices
 * of 10 characters in row order, except that row 0 goes last.
 */
#include "output/banknotecount.h"

#include <gtest/gtest.h>

#include "tests/support/qtprinters.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace BanknoteCount;

TEST(BanknoteCount, SumsAreExactInKopecks)
{
    struct Case { const char *name; std::vector<std::pair<int, qint32>> counts; qint64 total; qint64 notes; qint64 coins; };
    // Three notes of 5000 give 3 x 500000 = 1500000 kopecks, and 7 single kopecks make it 1500007.
    // The largest count gives 999999 x 500000 = 499999500000, far beyond 32 bits.
    const Case cases[] = {
        {"notes of 5000 and kopecks", {{0, 3}, {14, 7}}, 1500007, 1500000, 7},
        {"the largest count of 5000", {{0, MaxCount}}, 499999500000, 499999500000, 0},
        {"every coin once", {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}}, 1866, 0, 1866},
        {"nothing", {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Counts counts{};
        for (const auto &[row, n] : c.counts)
            counts[row] = n;
        EXPECT_EQ(total(counts), c.total);
        EXPECT_EQ(notesSum(counts), c.notes);
        EXPECT_EQ(coinsSum(counts), c.coins);
    }
    EXPECT_EQ(rowSum(0, 3), 1500000);
    EXPECT_EQ(rowSum(14, 7), 7);
    EXPECT_EQ(rowSum(0, MaxCount), 499999500000);
}

TEST(BanknoteCount, ParameterPutsTheFiveThousandsLast)
{
    Counts counts{};
    // Different counts in every row make a swapped slice show up.
    for (int row = 0; row < Rows; ++row)
        counts[row] = row + 1;
    counts[0] = MaxCount;
    const QString p = parameter(counts);
    EXPECT_EQ(p.size(), 150);
    EXPECT_EQ(p.left(10), u"2         "_s);          // the 1000-rouble notes first
    EXPECT_EQ(p.mid(130, 10), u"15        "_s);      // the 1-kopeck coins
    EXPECT_EQ(p.mid(140, 10), u"999999    "_s);      // the 5000-rouble notes last
    EXPECT_EQ(readParameter(p), counts);
}

TEST(BanknoteCount, ParameterSlicesReadAsWholeNumbers)
{
    struct Case { const char *name; QString text; int row; qint32 count; qint64 total; };
    // A lone "2" after 140 spaces is slice 15, so row 0. A lone "4" is slice 1, so row 1, and
    // absent slices read as zero.
    const Case cases[] = {
        {"only slice 15", QString(140, u' ') + u"2"_s, 0, 2, 1000000},
        {"blank", QString(), 0, 0, 0},
        {"no number", u"abc"_s + QString(147, u' '), 1, 0, 0},
        {"a short text", u"4"_s, 1, 4, 400000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Counts counts = readParameter(c.text);
        EXPECT_EQ(counts[c.row], c.count);
        EXPECT_EQ(total(counts), c.total);
    }
}

} // namespace
