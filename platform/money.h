#pragma once

#include <optional>

#include <QString>
#include <QStringView>
#include <QtGlobal>

// Decimals of the record layouts: dec(d,p) is held as a qint64 counting units
// of 10^-p, so money, dec(13,2), is a count of kopecks. Every rounding here is
// half away from zero: 0.005 gives 0.01 and -0.005 gives -0.01.
//
// Functions that can overflow return nullopt in place of a wrapped value.
namespace Money {

constexpr int Digits = 13; // dec(13,2)
constexpr int Places = 2;

// 10^places for places 0 to 18.
qint64 scaleOf(int places);

// The largest value dec(digits, p) holds, as a scaled integer: 10^digits - 1.
qint64 maxOf(int digits = Digits);
// True when |scaled| fits into dec(digits, p).
bool fits(qint64 scaled, int digits = Digits);

// A double to `places` decimals. The double is read at 15 significant digits
// first, so 1.005 (stored as 1.00499999...) rounds to 1.01 as written.
// nullopt for NaN, infinities and values beyond qint64.
std::optional<qint64> fromDouble(double value, int places = Places);
double toDouble(qint64 scaled, int places = Places);

// Text such as "1234.56", "-0,5", " 12 " (blanks around, "." or "," as the
// point). Further decimals are rounded. nullopt for anything else.
std::optional<qint64> fromText(QStringView text, int places = Places);
// "-1234.56"; all `places` decimals are written.
QString toText(qint64 scaled, int places = Places, QChar point = u'.');

// The same value at another number of places, rounded when places are dropped.
std::optional<qint64> rescale(qint64 scaled, int fromPlaces, int toPlaces);

// value * multiplier / divisor, rounded once at the end; nullopt when the
// divisor is 0 or the result leaves qint64.
std::optional<qint64> mulDiv(qint64 value, qint64 multiplier, qint64 divisor);

// scaled * factor in the places of `scaled` (a price times a quantity).
std::optional<qint64> multiply(qint64 scaled, double factor);

// Tax on top of an amount: amount * rate / 100.
std::optional<qint64> percentOf(qint64 amount, double ratePercent);
// Tax included in an amount: amount * rate / (100 + rate).
std::optional<qint64> includedPercent(qint64 amount, double ratePercent);

} // namespace Money
