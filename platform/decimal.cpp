/*
 * Does exact decimal arithmetic on a 128-bit integer and a scale. Values built from digits pass
 * through the private constructor, which normalises them, so equal numbers have equal fields.
 * Addition brings both operands to one scale, subtraction adds the negated operand, multiplication
 * adds the scales and division produces one decimal at a time. Nonzero results of multiplication
 * and division, and all sums, end in checked(), which turns anything beyond 38 digits into
 * nullopt.
 */
#include "decimal.h"

#include <limits>

namespace {

using Digits = __int128;

constexpr Digits MaxAbs = std::numeric_limits<Digits>::max();

constexpr Digits limit()
{
    Digits v = 1;
    for (int i = 0; i < Decimal::MaxDigits; ++i)
        v *= 10;
    return v;
}
// Results are kept to MaxDigits digits: 10^38 itself does not fit.
constexpr Digits Limit = limit();

// Takes the factory as a pointer because the constructor is private and this function is no
// member; Decimal::make also normalises the result.
std::optional<Decimal> checked(Digits digits, int scale, Decimal (*make)(Digits, int))
{
    if (digits >= Limit || digits <= -Limit)
        return std::nullopt;
    return make(digits, scale);
}

std::optional<Digits> mul10(Digits value, int times)
{
    for (int i = 0; i < times; ++i) {
        // Tested before multiplying, since signed overflow is undefined and could not be detected
        // afterwards.
        if (value > MaxAbs / 10 || value < -(MaxAbs / 10))
            return std::nullopt;
        value *= 10;
    }
    return value;
}

} // namespace

Decimal::Decimal(Digits digits, int scale) : m_digits(digits), m_scale(scale)
{
    normalise();
}

// Drops trailing zeros after the point only: 1250 with scale 2 becomes 125 with scale 1, while 100
// with scale 0 stays as it is. operator== relies on this single form.
void Decimal::normalise()
{
    while (m_scale > 0 && m_digits % 10 == 0) {
        m_digits /= 10;
        --m_scale;
    }
    if (m_digits == 0)
        m_scale = 0;
}

Decimal Decimal::make(Digits digits, int scale)
{
    return Decimal(digits, scale);
}

Decimal Decimal::fromInt(long long value)
{
    return Decimal(Digits(value), 0);
}

// Gathers the digits as one integer and lets each digit after the point raise the scale: "-12.50"
// is read as 1250 with scale 2, and the constructor makes it -125 with scale 1.
std::optional<Decimal> Decimal::fromText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    Digits digits = 0;
    int scale = 0;
    int count = 0;
    bool point = false;
    bool any = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        any = true;
        if (digits == 0 && c == u'0' && !point)
            continue; // leading zeros carry nothing
        // Zeros after the point count too, so "0.05" uses two of the 38 digits. Stopping here
        // keeps the next multiplication within range.
        if (++count > MaxDigits)
            return std::nullopt;
        digits = digits * 10 + (c.unicode() - u'0');
        if (point)
            ++scale;
    }
    // Rejects text such as "", "-" or ".", which passes the loop without a digit.
    if (!any)
        return std::nullopt;
    return Decimal(negative ? -digits : digits, scale);
}

QString Decimal::toText() const
{
    Digits v = m_digits < 0 ? -m_digits : m_digits;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    if (m_scale > 0) {
        // Pads so that a digit stands before the point: 1 with scale 3 gets three zeros, "0001",
        // and the point then makes "0.001".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    if (m_digits < 0)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const
{
    // Going through the text rounds once, where dividing a rounded double by a power of ten could
    // round twice.
    return toText().toDouble();
}

Decimal Decimal::negated() const
{
    return Decimal(-m_digits, m_scale);
}

std::optional<Decimal> Decimal::plus(const Decimal &other) const
{
    // The larger scale loses no digit: 1.5 + 0.25 becomes 150 + 25 at scale 2, which is 1.75.
    const int scale = std::max(m_scale, other.m_scale);
    const auto a = mul10(m_digits, scale - m_scale);
    const auto b = mul10(other.m_digits, scale - other.m_scale);
    if (!a || !b)
        return std::nullopt;
    // Widened operands may exceed Limit, so their sum could overflow. The test is arranged so that
    // its own subtraction cannot.
    if ((*b > 0 && *a > MaxAbs - *b) || (*b < 0 && *a < -MaxAbs - *b))
        return std::nullopt;
    return checked(*a + *b, scale, &Decimal::make);
}

std::optional<Decimal> Decimal::minus(const Decimal &other) const
{
    return plus(other.negated());
}

std::optional<Decimal> Decimal::times(const Decimal &other) const
{
    if (isZero() || other.isZero())
        return Decimal();
    const Digits a = m_digits < 0 ? -m_digits : m_digits;
    const Digits b = other.m_digits < 0 ? -other.m_digits : other.m_digits;
    if (a > MaxAbs / b)
        return std::nullopt;
    const Digits product = a * b;
    return checked((m_digits < 0) != (other.m_digits < 0) ? -product : product, m_scale + other.m_scale, &Decimal::make);
}

// Long division on absolute values, with the sign put back at the end. 1 / 0.25 divides 1 by 25
// with a shift of 2: two steps give the digits 0 and 4, places is 2, the scale 0 and the result 4.
std::optional<Decimal> Decimal::dividedBy(const Decimal &other, int maxScale) const
{
    if (other.isZero())
        return std::nullopt;
    if (isZero())
        return Decimal();
    // a / b = (da / db) * 10^(sb - sa): divide the digits by long division,
    // one decimal at a time while they still fit.
    const Digits a = m_digits < 0 ? -m_digits : m_digits;
    const Digits b = other.m_digits < 0 ? -other.m_digits : other.m_digits;
    Digits quotient = a / b;
    Digits remainder = a % b;
    int places = 0;
    const int shift = other.m_scale - m_scale;
    while (remainder != 0 && places - shift < maxScale) {
        // Another digit would pass 38, so the quotient is cut here.
        if (quotient >= Limit / 10)
            break;
        // remainder < b <= MaxAbs, so remainder * 10 may not fit: split it.
        Digits next = 0;
        Digits r = 0;
        if (remainder <= MaxAbs / 10) {
            const Digits scaled = remainder * 10;
            next = scaled / b;
            r = scaled % b;
        } else {
            // remainder * 10 = remainder * 9 + remainder, taken in steps that fit.
            Digits acc = remainder;
            // Adds remainder nine times modulo b, counting each wrap in next. With b = 7 and
            // remainder = 5 the total is 50, so next ends at 7 and acc at 1.
            for (int k = 1; k < 10; ++k) {
                const Digits room = b - acc; // acc < b
                if (remainder >= room) {
                    acc = remainder - room;
                    ++next;
                } else {
                    acc += remainder;
                }
            }
            r = acc;
        }
        quotient = quotient * 10 + next;
        remainder = r;
        ++places;
    }
    int scale = places - shift;
    // A negative scale means zeros are due before the point: 6 / 0.02 gives quotient 3 and scale
    // -2, widened to 300.
    if (scale < 0) {
        const auto widened = mul10(quotient, -scale);
        if (!widened)
            return std::nullopt;
        quotient = *widened;
        scale = 0;
    }
    const bool negative = (m_digits < 0) != (other.m_digits < 0);
    return checked(negative ? -quotient : quotient, scale, &Decimal::make);
}

bool operator==(const Decimal &a, const Decimal &b)
{
    return a.m_digits == b.m_digits && a.m_scale == b.m_scale;
}
