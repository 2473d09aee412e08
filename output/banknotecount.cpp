/*
 * Computes sums and counts over a fixed table of fifteen denominations and converts the counts to
 * and from a fixed-width text. Everything goes by row index, with the notes before the coins, so
 * the table, Counts and the constant Notes must keep the same order. Writing and reading the text
 * share sliceOf(), which keeps the two directions matched.
 */
#include "banknotecount.h"

using namespace Qt::Literals::StringLiterals;

namespace BanknoteCount {

namespace {
constexpr int SliceWidth = 10;

// The parameter's slice of a window row: row 0 (5000 roubles) goes last.
int sliceOf(int row)
{
    // Row 1 goes to slice 0, row 14 to slice 13 and row 0 to slice 14.
    return row == 0 ? Rows - 1 : row - 1;
}
} // namespace

const std::array<Denomination, Rows> &denominations()
{
    static const std::array<Denomination, Rows> rows{{
        {u"5000 рублей"_s, 500000}, {u"1000 рублей"_s, 100000}, {u"500 рублей"_s, 50000},
        {u"100 рублей"_s, 10000},   {u"50 рублей"_s, 5000},     {u"10 рублей"_s, 1000},
        {u"5 рублей"_s, 500},       {u"10 рублей"_s, 1000},     {u"5 рублей"_s, 500},
        {u"2 рубля"_s, 200},        {u"1 рубль"_s, 100},        {u"50 копеек"_s, 50},
        {u"10 копеек"_s, 10},       {u"5 копеек"_s, 5},         {u"1 копейка"_s, 1},
    }};
    return rows;
}

bool isCoin(int row)
{
    return row >= Notes;
}

qint64 rowSum(int row, qint32 count)
{
    return qint64(count) * denominations().at(row).kopecks;
}

namespace {

// The end is exclusive, so Notes closes the range of notes and opens that of coins without
// counting a row twice.
qint64 sumOf(const Counts &counts, int from, int to)
{
    qint64 sum = 0;
    for (int i = from; i < to; ++i)
        sum += rowSum(i, counts[i]);
    return sum;
}

qint64 countOf(const Counts &counts, int from, int to)
{
    qint64 n = 0;
    for (int i = from; i < to; ++i)
        n += counts[i];
    return n;
}

} // namespace

qint64 notesSum(const Counts &counts)
{
    return sumOf(counts, 0, Notes);
}

qint64 coinsSum(const Counts &counts)
{
    return sumOf(counts, Notes, Rows);
}

qint64 total(const Counts &counts)
{
    return sumOf(counts, 0, Rows);
}

qint64 notesCount(const Counts &counts)
{
    return countOf(counts, 0, Notes);
}

qint64 coinsCount(const Counts &counts)
{
    return countOf(counts, Notes, Rows);
}

QString parameter(const Counts &counts)
{
    QString text(Rows * SliceWidth, u' ');
    // Each slice replaces exactly ten blanks, so later offsets stay put; a count up to MaxCount
    // needs only six digits.
    for (int row = 0; row < Rows; ++row)
        text.replace(sliceOf(row) * SliceWidth, SliceWidth, QString::number(counts[row]).leftJustified(SliceWidth));
    return text;
}

Counts readParameter(const QString &text)
{
    Counts counts{};
    for (int row = 0; row < Rows; ++row) {
        bool ok = false;
        // In a text that is too short the missing slices come out empty, fail to convert and count
        // as 0.
        const qint32 n = text.mid(sliceOf(row) * SliceWidth, SliceWidth).trimmed().toInt(&ok);
        counts[row] = ok ? qBound<qint32>(0, n, MaxCount) : 0;
    }
    return counts;
}

} // namespace BanknoteCount
