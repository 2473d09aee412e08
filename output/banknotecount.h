#pragma once

#include <array>

#include <QString>
#include <QtGlobal>

// Cash counted by denomination: seven notes and eight coins of the rouble,
// each row a count and its sum. Sums are kopecks (platform/money), so
// kopeck rows add up exactly.
namespace BanknoteCount {

constexpr int Rows = 15;
constexpr int Notes = 7;   // rows 0 to 6; the coins follow
constexpr qint32 MaxCount = 999999;

struct Denomination
{
    QString label;     // "5000 рублей", "1 копейка"
    qint64 kopecks;    // the value of one
};

using Counts = std::array<qint32, Rows>;

// In window order: 5000 to 5 roubles in notes, 10 roubles to 1 kopeck in coins.
const std::array<Denomination, Rows> &denominations();
bool isCoin(int row);

qint64 rowSum(int row, qint32 count);
qint64 total(const Counts &counts);
qint64 notesSum(const Counts &counts);
qint64 coinsSum(const Counts &counts);
qint64 notesCount(const Counts &counts);
qint64 coinsCount(const Counts &counts);

// The report's parameter: fifteen slices of 10 characters, each a count
// written left-aligned; the 1000-rouble notes to the 1-kopeck coins first,
// the 5000-rouble notes last.
QString parameter(const Counts &counts);
// A slice that is blank or no whole number reads as 0; one beyond the
// counter's range is held to it.
Counts readParameter(const QString &text);

} // namespace BanknoteCount
