#pragma once

#include <optional>

#include <QString>
#include <QStringView>

// An exact decimal number: an integer of digits and a scale (the number of
// them after the point), so 0.1 + 0.2 is 0.3 and not the nearest binary
// fraction. It holds up to 38 significant digits; an operation whose result
// does not fit returns nullopt in place of a wrong value. Its text never has
// an exponent.
class Decimal
{
public:
    static constexpr int MaxDigits = 38;

    Decimal() = default;
    static Decimal fromInt(long long value);

    // "-12.50", "7", ".5", "3." (blanks around are ignored). nullopt for
    // anything else: grouping, exponents, a second point, no digit at all.
    static std::optional<Decimal> fromText(QStringView text);

    // Plain decimal form without trailing zeros after the point: "-12.5",
    // "0.001", "100". Zero is "0", never "-0".
    QString toText() const;

    bool isZero() const { return m_digits == 0; }
    bool isNegative() const { return m_digits < 0; }
    int scale() const { return m_scale; }
    double toDouble() const;

    Decimal negated() const;
    std::optional<Decimal> plus(const Decimal &other) const;
    std::optional<Decimal> minus(const Decimal &other) const;
    std::optional<Decimal> times(const Decimal &other) const;
    // The quotient cut (not rounded) after as many decimals as the digits
    // allow, at most `maxScale`; nullopt for a divisor of 0.
    std::optional<Decimal> dividedBy(const Decimal &other, int maxScale = 30) const;

    friend bool operator==(const Decimal &a, const Decimal &b);

    using Digits = __int128;
    static Decimal make(Digits digits, int scale);

private:
    Decimal(Digits digits, int scale);
    void normalise();

    Digits m_digits = 0;
    int m_scale = 0;
};
