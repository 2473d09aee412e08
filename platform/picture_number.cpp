// Number pictures: decimal digits, rounding, grouping and reading typed numbers.
#include "picture.h"

#include <cmath>
#include <limits>

namespace {

void stripLeadingZeros(QString &digits)
{
    qsizetype zeros = 0;
    // A zero loses all its digits here: "0" and "000" both become empty. An empty whole part is
    // how this file stores zero, so the later tests ask whole.isEmpty(), and plainText() and
    // formatDigits() put a single "0" back.
    while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    digits.remove(0, zeros);
}

// An empty view counts as zero too, so a number without decimals passes on its whole part alone.
bool allZero(QStringView digits)
{
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    // Walks from the right: a 9 becomes 0 and passes the carry on, the first other digit takes it
    // and ends the walk. "1299" becomes "1300".
    qsizetype i = digits.size() - 1;
    while (i >= 0) {
        if (digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
    }
    // The carry left the string, which grows by one digit: "99" gives "100", and an empty string
    // gives "1".
    return QLatin1Char('1') + digits;
}

QString grouped(const QString &whole, QChar separator)
{
    QString out;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts the digits still to come, so groups of three line up at the right: "1234567" gets
        // separators before i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += whole.at(i);
    }
    return out;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QLatin1Char('\t');
}

} // namespace

// Reads the value as value / 10^scale: -5 at scale 2 is -0.05. A negative scale appends zeros, so
// 12 at scale -3 is 12000. The fraction keeps exactly `scale` digits, trailing zeros included,
// unlike in digitsOfReal().
Picture::Digits Picture::digitsOf(qint64 value, int scale)
{
    Digits digits;
    digits.negative = value < 0;
    // The magnitude as unsigned, so that the lowest qint64 has one too.
    const quint64 magnitude = digits.negative ? quint64(0) - quint64(value) : quint64(value);
    QString all = QString::number(magnitude);
    if (scale <= 0) {
        all += QString(-scale, QLatin1Char('0'));
        digits.whole = all;
    } else {
        // One digit must be left for the whole part: 5 at scale 2 is padded to "005" and splits
        // into "0" and "05".
        if (all.size() <= scale)
            all = QString(scale + 1 - all.size(), QLatin1Char('0')) + all;
        digits.whole = all.left(all.size() - scale);
        digits.fraction = all.right(scale);
    }
    stripLeadingZeros(digits.whole);
    if (digits.whole.isEmpty() && allZero(digits.fraction))
        digits.negative = false;
    return digits;
}

std::optional<Picture::Digits> Picture::digitsOfReal(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Fifteen significant digits: the binary noise of a double stays out of
    // the display, so 1.005 rounds to 1.01 as it reads.
    const QString text = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const QString mantissa = text.left(1) + text.mid(2, e - 2);
    const int exponent = text.mid(e + 1).toInt();
    // The scale is how many of the 15 mantissa digits stand after the point. 1234.5 has exponent
    // 3, so scale is 14 - 3 = 11, which splits the digits into "1234" and "50000000000".
    const int scale = int(mantissa.size()) - 1 - exponent;

    Digits digits;
    digits.negative = value < 0;
    if (scale <= 0) {
        digits.whole = mantissa + QString(-scale, QLatin1Char('0'));
    } else if (scale >= mantissa.size()) {
        // Below 1 the zeros after the point must be added: 0.05 has exponent -2 and scale 16, so
        // one zero goes before the 15 digits.
        digits.fraction = QString(scale - mantissa.size(), QLatin1Char('0')) + mantissa;
    } else {
        digits.whole = mantissa.left(mantissa.size() - scale);
        digits.fraction = mantissa.right(scale);
    }
    stripLeadingZeros(digits.whole);
    while (digits.fraction.endsWith(QLatin1Char('0')))
        digits.fraction.chop(1);
    if (digits.whole.isEmpty() && digits.fraction.isEmpty())
        digits.negative = false;
    return digits;
}

Picture::Digits Picture::rounded(Digits digits, int decimals)
{
    decimals = qMax(decimals, 0);
    if (digits.fraction.size() > decimals) {
        // Only the first dropped digit decides, so 0.449 to one decimal gives 0.4.
        const bool up = digits.fraction.at(decimals) >= QLatin1Char('5');
        digits.fraction.truncate(decimals);
        if (up) {
            // Half away from zero: the magnitude goes up whatever the sign.
            QString all = incremented(digits.whole + digits.fraction);
            // Split by counting from the right, because the carry may have added a digit: 9.995 to
            // two decimals goes from "999" to "1000", then to "10" and "00".
            digits.whole = all.left(all.size() - decimals);
            digits.fraction = all.right(decimals);
            stripLeadingZeros(digits.whole);
        }
    } else {
        digits.fraction += QString(decimals - digits.fraction.size(), QLatin1Char('0'));
    }
    // Rounding can leave nothing but zeros: -0.004 to two decimals must not keep its minus.
    if (digits.whole.isEmpty() && allZero(digits.fraction))
        digits.negative = false;
    return digits;
}

// Turns digits back into a scaled integer: 12.345 at scale 2 rounds to 12.35 and gives 1235. The
// result is empty when the number does not fit a qint64.
std::optional<qint64> Picture::toScaled(const Digits &digits, int scale)
{
    const Digits r = rounded(digits, scale);
    QString all = r.whole + r.fraction;
    stripLeadingZeros(all);
    // Zero has no digits left, and toULongLong() would report the empty string as a failure.
    if (all.isEmpty())
        return 0;
    bool ok = false;
    const quint64 magnitude = all.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The negative range reaches one further, to 9223372036854775808.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (r.negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    // Negated as unsigned, because the magnitude of the lowest qint64 has no positive qint64.
    return r.negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
}

QString Picture::plainText(const Digits &digits)
{
    QString fraction = digits.fraction;
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString out = digits.negative ? QStringLiteral("-") : QString();
    out += digits.whole.isEmpty() ? QStringLiteral("0") : digits.whole;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

// Writes the fraction as it stands, so the digits must already be rounded to m_decimals. The
// suffix is added last and does not count towards m_width.
QString Picture::formatDigits(const Digits &digits) const
{
    const bool zero = digits.whole.isEmpty() && allZero(digits.fraction);
    if (zero && m_blankWhenZero)
        return QString();

    const QString whole = digits.whole.isEmpty() ? QStringLiteral("0") : digits.whole;
    QChar groupChar;
    // Only a picture without fill is grouped; the default separator is whichever of point and
    // comma is not the decimal mark.
    if (m_fill == Fill::None)
        groupChar = !m_grouping.isNull() ? m_grouping : QChar(m_decimalComma ? u'.' : u',');
    const QString fraction = m_decimals > 0
        ? QChar(m_decimalComma ? u',' : u'.') + digits.fraction
        : QString();
    const QString sign = digits.negative ? QStringLiteral("-") : QString();

    const auto compose = [&](const QString &body) {
        return m_trailingSign ? body + sign : sign + body;
    };
    QString body = (groupChar.isNull() ? whole : grouped(whole, groupChar)) + fraction;
    QString number = compose(body);
    if (m_width > 0 && number.size() > m_width && !groupChar.isNull()) {
        // A number that fits only without its grouping is written without it
        // (a year in "n4").
        body = whole + fraction;
        number = compose(body);
    }
    if (m_width > 0 && number.size() > m_width)
        return overflow() + m_suffix;
    if (number.size() < m_width) {
        const qsizetype pad = m_width - number.size();
        // Zeros go between sign and digits, so the number is composed again: -5 in width 4 is
        // "-005", or "005-" with a trailing sign. Spaces go before the finished text.
        if (m_fill == Fill::Zeros)
            number = compose(QString(pad, QLatin1Char('0')) + body);
        else
            number = QString(pad, QLatin1Char(' ')) + number;
    }
    return number + m_suffix;
}

std::optional<Picture::Digits> Picture::readNumber(QStringView input) const
{
    QString text = input.toString();
    const QString suffix = m_suffix.trimmed();
    if (!suffix.isEmpty())
        text.replace(suffix, QString());

    QString compact;
    for (QChar c : text)
        if (!isBlank(c))
            compact += c;
    Digits digits;
    // Empty or blank input reads as zero, not as an error.
    if (compact.isEmpty())
        return digits;

    if (compact.startsWith(QLatin1Char('(')) && compact.endsWith(QLatin1Char(')'))) {
        digits.negative = true;
        compact = compact.mid(1, compact.size() - 2);
    } else if (compact.startsWith(QLatin1Char('-'))) {
        digits.negative = true;
        compact.remove(0, 1);
    } else if (compact.endsWith(QLatin1Char('-'))) {
        digits.negative = true;
        compact.chop(1);
    } else if (compact.startsWith(QLatin1Char('+'))) {
        compact.remove(0, 1);
    }

    const qsizetype points = compact.count(QLatin1Char('.'));
    const qsizetype commas = compact.count(QLatin1Char(','));
    // Stays -1 when one mark occurs several times and the other not at all: in "1.234.567" every
    // point groups.
    qsizetype decimalAt = -1;
    if (points > 0 && commas > 0) {
        // Both: the last one separates the decimals, the other one groups.
        decimalAt = qMax(compact.lastIndexOf(QLatin1Char('.')), compact.lastIndexOf(QLatin1Char(',')));
        if (compact.count(compact.at(decimalAt)) > 1)
            return std::nullopt;
    } else if (points + commas == 1) {
        // A lone mark is taken as decimal whichever character it is, so "1,5" and "1.5" read
        // alike.
        decimalAt = qMax(compact.indexOf(QLatin1Char('.')), compact.indexOf(QLatin1Char(',')));
        // "1,500" in a whole-number picture is one thousand five hundred.
        if (m_decimals == 0 && decimalAt > 0 && compact.size() - decimalAt - 1 == 3)
            decimalAt = -1;
    }
    bool any = false;
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const QChar c = compact.at(i);
        if (c.isDigit()) {
            (decimalAt >= 0 && i > decimalAt ? digits.fraction : digits.whole) += c;
            any = true;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (i == decimalAt)
                continue;
            // A grouping character stands before the decimals, after at least
            // one digit, and before exactly three digits.
            if ((decimalAt >= 0 && i > decimalAt) || !any)
                return std::nullopt;
            // The digits are counted up to the next mark, so "1,23,456" is refused at its first
            // comma.
            const qsizetype end = decimalAt > i ? decimalAt : compact.size();
            qsizetype next = i + 1;
            while (next < end && compact.at(next).isDigit())
                ++next;
            if (next - i - 1 != 3)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A sign or a mark alone, such as "-" or ".", holds no number.
    if (!any)
        return std::nullopt;
    stripLeadingZeros(digits.whole);
    if (digits.whole.isEmpty() && allZero(digits.fraction))
        digits.negative = false;
    return digits;
}
