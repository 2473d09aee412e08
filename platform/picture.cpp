/*
 * Turns a picture string into a Picture and uses it to write values as text and to read typed text
 * back. parse() picks the kind from the first letter and hands the rest to that kind's parser,
 * which fills the members the later calls read. format() sends a QVariant by its type to
 * formatInt, formatReal or formatText, and each of these switches on the kind. Reading goes
 * through deformatInt, deformatReal and deformatText, which hand a kind over to one another where
 * another one does the work. Formatting and reading are const, so a parsed picture stays as it is.
 */
#include "picture.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QTime>

namespace {

// Upper bounds passed to readCount. A larger number in a picture makes the whole picture invalid;
// it is not clamped.
constexpr int kMaxNumberWidth = 255;
constexpr int kMaxDecimals = 30;
constexpr int kMaxTextWidth = 65535;

bool isLetter(QChar c, char lower)
{
    return c.toLower() == QLatin1Char(lower);
}

// Reads the digits at pos as a number no larger than limit; -1 when none.
int readCount(QStringView body, qsizetype &pos, int limit)
{
    if (pos >= body.size() || !body.at(pos).isDigit())
        return -1;
    int value = 0;
    while (pos < body.size() && body.at(pos).isDigit()) {
        value = value * 10 + body.at(pos).digitValue();
        // Checking after every digit keeps value from overflowing on a long run. With limit 255,
        // "300" goes 3, 30, 300 and fails on the last digit. The result is -1 as for no digits at
        // all, so a caller for whom the number is optional has to test for a digit first. After a
        // failure pos may stand inside the run.
        if (value > limit)
            return -1;
        ++pos;
    }
    return value;
}

// "#" and "<" stand for a digit in a pattern; everything else is written as it is.
bool isPatternPosition(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('<');
}

bool isAllDigits(QStringView text)
{
    // An empty text counts as not being digits, so a caller need not fear converting nothing.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

Picture Picture::parse(QStringView text)
{
    // The text is stored before any check because an invalid picture has to report it as well.
    Picture picture;
    picture.m_text = text.toString();
    QStringView body = text;
    if (body.startsWith(QLatin1Char('@')))
        body = body.mid(1);
    if (body.isEmpty())
        return picture;

    // The kind letter is dropped from body here, so the parsers below start at what follows it.
    const QChar letter = body.at(0).toLower();
    body = body.mid(1);
    bool ok = false;
    switch (letter.unicode()) {
    case 'n':
        // The kind is set before the parser runs. parseDateTime depends on that order: it reads
        // m_kind to choose the highest style.
        picture.m_kind = Kind::Number;
        ok = picture.parseNumber(body);
        break;
    case 'e':
        picture.m_kind = Kind::Scientific;
        ok = picture.parseScientific(body);
        break;
    case 'd':
        picture.m_kind = Kind::Date;
        ok = picture.parseDateTime(body);
        break;
    case 't':
        picture.m_kind = Kind::Time;
        ok = picture.parseDateTime(body);
        break;
    case 's':
        picture.m_kind = Kind::Text;
        ok = picture.parseText(body);
        break;
    case 'p':
        picture.m_kind = Kind::Pattern;
        ok = picture.parsePattern(body);
        break;
    default:
        break;
    }
    // The parsers write members as they go, so a failed one leaves some of them set. A new object
    // drops these leftovers and keeps just the text, with the kind Invalid.
    if (!ok) {
        Picture invalid;
        invalid.m_text = picture.m_text;
        return invalid;
    }
    return picture;
}

bool Picture::parseNumber(QStringView body)
{
    qsizetype pos = 0;
    // Past the end this gives a null QChar, which is no digit and equals none of the characters
    // tested below. That is why the steps can look ahead without checking bounds.
    const auto at = [&](qsizetype i) { return i < body.size() ? body.at(i) : QChar(); };

    if (at(pos) == QLatin1Char('-'))
        ++pos; // a leading minus is what negative numbers get anyway
    // The fill must be taken before the width, or its "0" would be read as the width's first
    // digit. "n04b" gives zero fill and width 4, while "n10" has no fill and width 10.
    if (at(pos) == QLatin1Char('0')) {
        m_fill = Fill::Zeros;
        ++pos;
    } else if (at(pos) == QLatin1Char('_')) {
        m_fill = Fill::Blanks;
        ++pos;
    }
    // The width may be left out and then stays 0. Testing for a digit first tells a missing width
    // from one that is too large, since readCount returns -1 for both.
    if (at(pos).isDigit()) {
        m_width = readCount(body, pos, kMaxNumberWidth);
        if (m_width < 0)
            return false;
    }
    // A grouping character right after the width: "." (not followed by the
    // decimals it would otherwise introduce) or "_" for a blank.
    if (at(pos) == QLatin1Char('.') && !at(pos + 1).isDigit()) {
        // In "n14.2" a digit follows the point, so this branch is passed over and the point starts
        // the decimals. In "n14.`2" it is taken: points group and a comma separates two decimals.
        m_grouping = QLatin1Char('.');
        ++pos;
    } else if (at(pos) == QLatin1Char('_')) {
        m_grouping = QLatin1Char(' ');
        ++pos;
    }
    if (at(pos) == QLatin1Char('.') || at(pos) == QLatin1Char('`')) {
        m_decimalComma = at(pos) == QLatin1Char('`');
        ++pos;
        // A separator without digits leaves the decimals at 0, so "n8`" is valid and still chooses
        // the decimal comma.
        if (at(pos).isDigit()) {
            m_decimals = readCount(body, pos, kMaxDecimals);
            if (m_decimals < 0)
                return false;
        }
        if (m_grouping == QLatin1Char('.') && !m_decimalComma)
            return false; // a point cannot both group and separate the decimals
    }
    if (at(pos) == QLatin1Char('-')) {
        m_trailingSign = true;
        ++pos;
    }
    // The suffix and "b" may come in either order, and a repeated suffix replaces the one before.
    // Any other character makes the picture invalid.
    while (pos < body.size()) {
        const QChar c = body.at(pos);
        if (c == QLatin1Char('~')) {
            const qsizetype close = body.indexOf(QLatin1Char('~'), pos + 1);
            if (close < 0)
                return false;
            // For "n_8.2~ %~" the body is "_8.2~ %~", with pos 4 and close 7, so the two
            // characters " %" are taken, blank included.
            m_suffix = body.mid(pos + 1, close - pos - 1).toString();
            pos = close + 1;
        } else if (isLetter(c, 'b')) {
            m_blankWhenZero = true;
            ++pos;
        } else {
            return false;
        }
    }
    return true;
}

bool Picture::parseScientific(QStringView body)
{
    qsizetype pos = 0;
    // Unlike in a number picture, the width is required here: a missing one gives -1 and fails.
    // The same holds for the decimals once a point is written.
    m_width = readCount(body, pos, kMaxNumberWidth);
    if (m_width < 0)
        return false;
    if (pos < body.size() && body.at(pos) == QLatin1Char('.')) {
        ++pos;
        m_decimals = readCount(body, pos, kMaxDecimals);
        if (m_decimals < 0)
            return false;
    }
    if (pos < body.size() && isLetter(body.at(pos), 'b')) {
        m_blankWhenZero = true;
        ++pos;
    }
    return pos == body.size();
}

bool Picture::parseDateTime(QStringView body)
{
    qsizetype pos = 0;
    // No style begins with "0", so a leading zero can be taken as the flag: "d06." is style 6 with
    // the flag, "d10" is style 10 without it.
    if (pos < body.size() && body.at(pos) == QLatin1Char('0')) {
        m_leadingZero = true;
        ++pos;
    }
    const int maxStyle = m_kind == Kind::Date ? 18 : 8;
    m_style = readCount(body, pos, maxStyle);
    // This one test rejects a missing style and one above the maximum, both -1, as well as a style
    // of 0.
    if (m_style < 1)
        return false;
    // Without a separator m_separator stays null, and the writing code then uses its own default.
    // A character that is not accepted is left in place and makes the final test against the
    // body's size fail.
    if (pos < body.size()) {
        const QChar c = body.at(pos);
        if (c == QLatin1Char('_')) {
            m_separator = QLatin1Char(' ');
            ++pos;
        } else if (QStringView(u".-',/").contains(c)) {
            m_separator = c;
            ++pos;
        }
    }
    if (pos < body.size() && isLetter(body.at(pos), 'b')) {
        m_blankWhenZero = true;
        ++pos;
    }
    return pos == body.size();
}

bool Picture::parseText(QStringView body)
{
    qsizetype pos = 0;
    m_width = readCount(body, pos, kMaxTextWidth);
    return m_width >= 0 && pos == body.size();
}

bool Picture::parsePattern(QStringView body)
{
    // The pattern stands between the two letters "p": "@p<pb", "@P###PB".
    qsizetype end = body.size();
    // "pb" has to be tried before a lone "p", because a closing "b" counts only with a "p" before
    // it. For "@p<pb" the body is "<pb", which leaves the pattern "<".
    if (end > 0 && isLetter(body.at(end - 1), 'b') && end > 1 && isLetter(body.at(end - 2), 'p')) {
        m_blankWhenZero = true;
        end -= 2;
    } else if (end > 0 && isLetter(body.at(end - 1), 'p')) {
        end -= 1;
    } else {
        return false;
    }
    m_pattern = body.left(end).toString();
    // The width is the whole pattern's length, so overflow() covers the literals too. The count of
    // positions is kept apart because it limits how many characters fit: "##-##" has width 5 and 4
    // positions.
    m_width = int(m_pattern.size());
    m_positions = std::count_if(m_pattern.cbegin(), m_pattern.cend(), isPatternPosition);
    return !m_pattern.isEmpty();
}

QString Picture::format(const QVariant &value) const
{
    // A value that is not set is written as an empty text by text and pattern pictures and as 0 by
    // the others.
    if (!value.isValid())
        return m_kind == Kind::Text || m_kind == Kind::Pattern ? formatText(QString()) : formatInt(0);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return formatInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return formatReal(value.toDouble());
    case QMetaType::QDate:
        // Dates and times become plain integers here, so that they take the same path as stored
        // day numbers and hundredths.
        return formatInt(DayNumbers::fromDate(value.toDate()));
    case QMetaType::QTime:
        return formatInt(DayNumbers::fromTime(value.toTime()));
    default:
        return formatText(value.toString());
    }
}

QString Picture::formatInt(qint64 value, int scale) const
{
    const Digits digits = digitsOf(value, scale);
    switch (m_kind) {
    case Kind::Number:
        return formatDigits(rounded(digits, m_decimals));
    case Kind::Scientific:
        return formatScientific(double(value) / std::pow(10.0, scale));
    case Kind::Date:
    case Kind::Time: {
        // The whole-number part is the day or the time.
        qint64 whole = value;
        // Integer division drops the scaled digits without rounding, so 12345 with scale 2 is day
        // 123. The loop ends early once nothing is left.
        for (int i = 0; i < scale && whole != 0; ++i)
            whole /= 10;
        return m_kind == Kind::Date ? formatDay(whole) : formatHundredths(whole);
    }
    case Kind::Text:
        return formatText(plainText(digits));
    case Kind::Pattern:
        // whole is empty for any value below one, so with "b" a pattern is blank for 50 at scale 2
        // too.
        if (digits.whole.isEmpty() && m_blankWhenZero)
            return QString();
        return formatPatternDigits(digits.whole);
    case Kind::Invalid:
        break;
    }
    return plainText(digits);
}

QString Picture::formatReal(double value) const
{
    // The exponent form works from the double itself, so it is handled before the split into
    // decimal digits, which can fail.
    if (m_kind == Kind::Scientific)
        return formatScientific(value);
    const std::optional<Digits> digits = digitsOfReal(value);
    if (!digits)
        return m_kind == Kind::Text || m_kind == Kind::Invalid ? QString::number(value) : overflow();
    switch (m_kind) {
    case Kind::Number:
        return formatDigits(rounded(*digits, m_decimals));
    case Kind::Date:
    case Kind::Time:
    case Kind::Pattern: {
        // The fraction is dropped, not rounded: 2.9 is written as day 2. A whole part that
        // toScaled cannot return fills a pattern with "#" and leaves a date or time empty.
        const std::optional<qint64> whole = toScaled(Digits{digits->negative, digits->whole, QString()}, 0);
        if (!whole)
            return m_kind == Kind::Pattern ? overflow() : QString();
        return formatInt(*whole);
    }
    case Kind::Text:
        return formatText(plainText(*digits));
    case Kind::Scientific:
    case Kind::Invalid:
        break;
    }
    return plainText(*digits);
}

QString Picture::formatText(const QString &text) const
{
    switch (m_kind) {
    case Kind::Text:
        return text.leftJustified(m_width, QLatin1Char(' '), true);
    case Kind::Number: {
        // Text that readNumber cannot read is handed back unchanged, so the user still sees what
        // is stored.
        const std::optional<Digits> digits = readNumber(text);
        return digits ? formatDigits(rounded(*digits, m_decimals)) : text;
    }
    case Kind::Scientific: {
        const std::optional<double> value = deformatReal(text);
        return value ? formatScientific(*value) : text;
    }
    case Kind::Date:
    case Kind::Time: {
        const QString trimmed = text.trimmed();
        bool ok = false;
        // Only a bare integer is taken as a day number or hundredths here. A text such as
        // "5.03.2026" is not converted and comes back as it was.
        const qint64 value = trimmed.toLongLong(&ok);
        if (trimmed.isEmpty())
            return formatInt(0);
        return ok ? formatInt(value) : text;
    }
    case Kind::Pattern: {
        const QString code = text.trimmed();
        if (code.isEmpty() && m_blankWhenZero)
            return QString();
        if (code.size() > m_positions)
            return overflow();
        // A code fills the positions from the left; a shorter one leaves the
        // rest blank rather than inventing zeros.
        QString out;
        // With "##-##" the code "123" gives "12-3" and a trailing blank. The number 123 goes
        // through formatPatternDigits instead and gives "01-23".
        qsizetype next = 0;
        for (QChar c : m_pattern) {
            if (isPatternPosition(c))
                out += next < code.size() ? code.at(next++) : QLatin1Char(' ');
            else
                out += c;
        }
        return out;
    }
    case Kind::Invalid:
        break;
    }
    return text;
}

QString Picture::formatPatternDigits(const QString &digits) const
{
    if (digits.size() > m_positions)
        return overflow();
    // Padding to exactly m_positions lets the loop take one digit per position without a bounds
    // check. The size test above keeps the pad count from being negative.
    const QString padded = QString(m_positions - digits.size(), QLatin1Char('0')) + digits;
    QString out;
    qsizetype next = 0;
    bool leading = true;
    for (QChar c : m_pattern) {
        if (isPatternPosition(c)) {
            const QChar digit = padded.at(next++);
            // A "#" ends the leading run even when its digit is 0. In "<<-##" the number 5 is
            // padded to "0005" and gives two blanks, then "-05".
            if (c == QLatin1Char('<') && leading && digit == QLatin1Char('0')) {
                out += QLatin1Char(' ');
            } else {
                out += digit;
                leading = false;
            }
        } else {
            out += c;
        }
    }
    return out;
}

QString Picture::formatScientific(double value) const
{
    if (!std::isfinite(value))
        return overflow();
    if (value == 0 && m_blankWhenZero)
        return QString();
    const QString text = QString::number(value, 'e', m_decimals);
    // The width counts the exponent as well: 1234.56 with four decimals is "1.2346e+03", ten
    // characters, and overflows a width of 9. Width 0 sets no limit.
    if (m_width > 0 && text.size() > m_width)
        return overflow();
    return text.rightJustified(m_width, QLatin1Char(' '));
}

QString Picture::overflow() const
{
    // At least one "#" is written, so that an overflow shows even when the picture has no width.
    return QString(qMax(m_width, 1), QLatin1Char('#'));
}

std::optional<qint64> Picture::deformatInt(QStringView text, int scale) const
{
    // Date and time readers call back into this method for other kinds, and deformatReal does so
    // for dates, times and patterns. This ends because each kind has one method that reads it
    // itself; a new kind needs one too.
    switch (m_kind) {
    case Kind::Date:
        return deformatDate(text);
    case Kind::Time:
        return deformatTime(text);
    case Kind::Pattern: {
        const QString digits = deformatText(text);
        if (digits.isEmpty())
            return 0;
        // Any 18-digit number fits in qint64, whose maximum has 19 digits. A 20-digit budget code
        // therefore gives no value here and has to be read with deformatText.
        if (!isAllDigits(digits) || digits.size() > 18)
            return std::nullopt;
        return digits.toLongLong();
    }
    case Kind::Scientific: {
        const std::optional<double> value = deformatReal(text);
        if (!value)
            return std::nullopt;
        const std::optional<Digits> digits = digitsOfReal(*value);
        if (!digits)
            return std::nullopt;
        return toScaled(*digits, scale);
    }
    case Kind::Number:
    case Kind::Text:
    case Kind::Invalid:
        break;
    }
    const std::optional<Digits> digits = readNumber(text);
    if (!digits)
        return std::nullopt;
    return toScaled(*digits, scale);
}

std::optional<double> Picture::deformatReal(QStringView text) const
{
    switch (m_kind) {
    case Kind::Scientific: {
        QString normal = text.trimmed().toString();
        if (normal.isEmpty())
            return 0.0;
        normal.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = normal.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
    case Kind::Date:
    case Kind::Time:
    case Kind::Pattern: {
        const std::optional<qint64> value = deformatInt(text);
        if (!value)
            return std::nullopt;
        return double(*value);
    }
    case Kind::Number:
    case Kind::Text:
    case Kind::Invalid:
        break;
    }
    const std::optional<Digits> digits = readNumber(text);
    if (!digits)
        return std::nullopt;
    return plainText(*digits).toDouble();
}

QString Picture::deformatText(QStringView text) const
{
    switch (m_kind) {
    case Kind::Text:
        return m_width > 0 ? text.left(m_width).toString() : text.toString();
    case Kind::Pattern: {
        // Everything typed but blanks and the pattern's own literal characters.
        QString value;
        for (QChar c : text) {
            if (c.isSpace())
                continue;
            // "12-34" under "##-##" becomes "1234". A typed "#" or "<" is kept even though the
            // pattern contains it, so text filled with "#" by overflow() does not read as empty
            // and thus as 0: deformatInt finds a non-digit and gives no value.
            if (!isPatternPosition(c) && m_pattern.contains(c))
                continue;
            value += c;
        }
        return value;
    }
    default:
        return text.trimmed().toString();
    }
}
