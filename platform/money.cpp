/*
 * Does decimal arithmetic on qint64 counts of 10^-p units, with 128-bit intermediates so that a
 * product does not wrap before its range is checked. Doubles enter through decompose as decimal
 * digits and an exponent; shiftRound or divRound then rounds the result once, and narrow turns
 * anything beyond qint64 into nullopt. Text takes its own path, digit by digit, in fromText. The
 * number of places is not stored with a value, so callers must pass the same places to each
 * function that handles it.
 */
#include "money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

using Wide = __int128;

constexpr qint64 kPow10[] = {
    1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL,
    1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
    100000000000000LL, 1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
    1000000000000000000LL};
// The last index of kPow10; 10^18 is the largest power of ten a qint64 holds.
constexpr int kMaxPlaces = 18;

// Good up to n = 38, since a signed 128-bit integer ends near 1.7 * 10^38; shiftRound keeps to
// that bound.
Wide widePow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

std::optional<qint64> narrow(Wide value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(value);
}

// numerator / denominator rounded half away from zero; denominator > 0.
Wide divRound(Wide numerator, Wide denominator)
{
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    Wide quotient = magnitude / denominator;
    // Works on the magnitude, so both signs round away from zero: -25 / 10 has quotient 2 and
    // remainder 5, which gives -3.
    if ((magnitude % denominator) * 2 >= denominator)
        ++quotient;
    return negative ? -quotient : quotient;
}

// A double as digits * 10^-exponent with at most 15 significant digits, the
// precision a double carries reliably. exponent may be negative.
struct Decomposed
{
    qint64 digits = 0;
    int exponent = 0; // value = digits / 10^exponent
};

std::optional<Decomposed> decompose(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return Decomposed{};
    char buffer[40];
    // One digit before the point and 14 after it make the 15 significant digits.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    // "-d.dddddddddddddde+XX"
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    qint64 digits = 0;
    // Everything but digits is skipped, so the decimal separator of the C locale does not matter.
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits = digits * 10 + (*p - '0');
    }
    const int power = *p == 'e' ? std::atoi(p + 1) : 0;
    // The digits are read as an integer, which moves the point 14 places. 1.005 becomes
    // 100500000000000 with exponent 14, and the loop below strips it to 1005 with exponent 3.
    int exponent = 14 - power;
    while (digits % 10 == 0 && digits != 0) {
        digits /= 10;
        --exponent;
    }
    return Decomposed{negative ? -digits : digits, exponent};
}

// value * 10^shift, rounded when shift < 0.
std::optional<qint64> shiftRound(Wide value, int shift)
{
    if (shift >= 0) {
        if (shift > 38)
            return value == 0 ? std::optional<qint64>(0) : std::nullopt;
        const Wide limit = std::numeric_limits<qint64>::max();
        for (int i = 0; i < shift; ++i) {
            // Checked after each step, so the 128-bit value itself cannot overflow on the way.
            value *= 10;
            if (value > limit || value < -limit)
                return std::nullopt;
        }
        return narrow(value);
    }
    if (-shift > 38)
        return 0; // |value| < 10^38 / 2: rounds to zero
    return narrow(divRound(value, widePow10(-shift)));
}

} // namespace

namespace Money {

qint64 scaleOf(int places)
{
    Q_ASSERT(places >= 0 && places <= kMaxPlaces);
    return kPow10[qBound(0, places, kMaxPlaces)];
}

qint64 maxOf(int digits)
{
    return scaleOf(digits) - 1;
}

bool fits(qint64 scaled, int digits)
{
    const qint64 max = maxOf(digits);
    return scaled <= max && scaled >= -max;
}

std::optional<qint64> fromDouble(double value, int places)
{
    const auto d = decompose(value);
    if (!d)
        return std::nullopt;
    // For 1.005 at two places the shift is 2 - 3 = -1, and 1005 / 10 rounds to 101.
    return shiftRound(d->digits, places - d->exponent);
}

double toDouble(qint64 scaled, int places)
{
    return static_cast<double>(scaled) / static_cast<double>(scaleOf(places));
}

std::optional<qint64> fromText(QStringView text, int places)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    Wide value = 0;
    int decimals = 0;       // decimals taken into value
    bool anyDigit = false;
    bool afterPoint = false;
    bool roundUp = false;   // the first dropped decimal was 5 or more
    bool dropping = false;
    // A coarse bound that stops long input before the 128-bit value wraps; narrow does the exact
    // check at the end.
    const Wide limit = Wide(std::numeric_limits<qint64>::max()) * 10;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' || c == u',') {
            if (afterPoint)
                return std::nullopt;
            afterPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        if (afterPoint && decimals >= places) {
            // Only the first dropped decimal decides: 0.0149 at two places gives 1. Later ones are
            // still checked to be digits.
            if (!dropping)
                roundUp = digit >= 5;
            dropping = true;
            continue;
        }
        value = value * 10 + digit;
        if (value > limit)
            return std::nullopt;
        if (afterPoint)
            ++decimals;
    }
    if (!anyDigit)
        return std::nullopt;
    // Pads missing decimals: "12.5" at two places becomes 1250.
    for (; decimals < places; ++decimals) {
        value *= 10;
        if (value > limit)
            return std::nullopt;
    }
    // Rounded before the sign is applied, so negative values also move away from zero.
    if (roundUp)
        ++value;
    return narrow(negative ? -value : value);
}

QString toText(qint64 scaled, int places, QChar point)
{
    const bool negative = scaled < 0;
    // Unsigned, so the most negative value has a magnitude too.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(scaled) : static_cast<quint64>(scaled);
    const quint64 scale = static_cast<quint64>(scaleOf(places));
    QString text = QString::number(magnitude / scale);
    if (places > 0) {
        text += point;
        // The fraction needs its leading zeros: -5 at two places is "-0.05". The sign is added
        // last because the whole part 0 cannot carry it.
        text += QString::number(magnitude % scale).rightJustified(places, u'0');
    }
    if (negative)
        text.prepend(u'-');
    return text;
}

std::optional<qint64> rescale(qint64 scaled, int fromPlaces, int toPlaces)
{
    return shiftRound(scaled, toPlaces - fromPlaces);
}

std::optional<qint64> mulDiv(qint64 value, qint64 multiplier, qint64 divisor)
{
    if (divisor == 0)
        return std::nullopt;
    Wide numerator = Wide(value) * multiplier;
    Wide denominator = divisor;
    // divRound requires a positive denominator, so the sign moves to the numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return narrow(divRound(numerator, denominator));
}

std::optional<qint64> multiply(qint64 scaled, double factor)
{
    const auto d = decompose(factor);
    if (!d)
        return std::nullopt;
    return shiftRound(Wide(scaled) * d->digits, -d->exponent);
}

std::optional<qint64> percentOf(qint64 amount, double ratePercent)
{
    const auto d = decompose(ratePercent);
    if (!d)
        return std::nullopt;
    // The extra -2 divides by 100. For 10000 at 20 %, digits are 2 and the exponent -1, so 20000
    // is shifted by -1 to 2000.
    return shiftRound(Wide(amount) * d->digits, -d->exponent - 2);
}

std::optional<qint64> includedPercent(qint64 amount, double ratePercent)
{
    auto d = decompose(ratePercent);
    if (!d)
        return std::nullopt;
    // amount * rate / (100 + rate) with rate = digits / 10^exponent.
    Wide rate = d->digits;
    int exponent = d->exponent;
    while (exponent < 0) { // a rate of 1e20 and the like
        rate *= 10;
        if (rate > Wide(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        ++exponent;
    }
    if (exponent > 20)
        return 0; // the rate is too small to move a kopeck
    // Numerator and denominator are both scaled by 10^exponent, which cancels out. At 7.5 % the
    // rate is 75 with exponent 1, the denominator 1075, and an amount of 10750 contains 750.
    const Wide denominator = 100 * widePow10(exponent) + rate;
    if (denominator == 0)
        return std::nullopt; // a rate of -100 %
    Wide numerator = Wide(amount) * rate;
    // A rate below -100 % makes the denominator negative; both signs flip for divRound.
    if (denominator < 0)
        return narrow(divRound(-numerator, -denominator));
    return narrow(divRound(numerator, denominator));
}

} // namespace Money
