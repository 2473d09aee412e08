/*
 * Measures in pixels how wide texts and picture values become in a font, and converts between
 * pixels and dialog units. For a picture, hasFixedWidth decides whether it can be measured at all,
 * pictureSamples makes its widest texts, and pictureAdvance takes the largest advance among them.
 * Digits are counted at the width of the widest one, so a sample stands for other values with as
 * many digits.
 */
#include "platform/textsizing.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMutex>

#include "platform/daynumber.h"
#include "platform/picture.h"

namespace {

// Text pictures up to this many characters hold codes made of digits.
constexpr int LongestCode = 20;

// The mutex guards taken and font together, so the font is fetched once even when several threads
// ask.
struct BaseFontHolder {
    QMutex mutex;
    bool taken = false;
    QFont font;
};

BaseFontHolder &baseFontHolder()
{
    static BaseFontHolder holder;
    return holder;
}

// nines(3) is 999. Up to 18 digits fit into a qint64; 19 nines would overflow it.
qint64 nines(int digits)
{
    qint64 v = 0;
    for (int i = 0; i < digits; ++i)
        v = v * 10 + 9;
    return v;
}

// The longest number of nines the picture writes without overflowing, as
// it writes it (with `sign` -1 the negative form).
QString widestNumber(const Picture &picture, int sign)
{
    // Tries the longest number first; a "#" in the result is taken as overflow. If no length fits,
    // the empty result is dropped later by pictureSamples.
    for (int digits = 18; digits > 0; --digits) {
        const QString text = picture.formatInt(sign * nines(digits), picture.decimals());
        if (!text.contains(u'#'))
            return text;
    }
    return {};
}

} // namespace

namespace TextSizing {

QFont baseFont()
{
    BaseFontHolder &holder = baseFontHolder();
    QMutexLocker lock(&holder.mutex);
    if (!holder.taken) {
        holder.font = QGuiApplication::font();
        holder.taken = true;
    }
    return holder.font;
}

double unitX(const QFont &font)
{
    // The lower bound also keeps the division in pixelsToUnitsX from meeting zero.
    return std::max(0.25, QFontMetricsF(font).averageCharWidth() / 4.0);
}

double unitY(const QFont &font)
{
    return std::max(0.125, QFontMetricsF(font).height() / 8.0);
}

int unitsToPixelsX(int units, const QFont &font)
{
    // With an average character width of 7 a unit is 1.75 pixels: 10 units give 17.5, rounded to
    // 18, and 18 pixels give 10.3, back to 10 units.
    return units <= 0 ? 0 : std::max(1, int(std::lround(units * unitX(font))));
}

int pixelsToUnitsX(int pixels, const QFont &font)
{
    return pixels <= 0 ? 0 : std::max(1, int(std::lround(pixels / unitX(font))));
}

int widestDigit(const QFontMetrics &fm)
{
    int widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, fm.horizontalAdvance(QChar(d)));
    return widest;
}

int advance(const QString &text, const QFontMetrics &fm)
{
    int digits = 0;
    QString rest;
    rest.reserve(text.size());
    for (QChar c : text) {
        if (c.isDigit())
            ++digits;
        else
            rest.append(c);
    }
    return fm.horizontalAdvance(rest) + digits * widestDigit(fm);
}

bool hasFixedWidth(const Picture &picture)
{
    switch (picture.kind()) {
    case Picture::Kind::Number:
    case Picture::Kind::Scientific:
    case Picture::Kind::Date:
    case Picture::Kind::Time:
    case Picture::Kind::Pattern:
        return true;
    case Picture::Kind::Text:
        return picture.width() > 0 && picture.width() <= LongestCode;
    case Picture::Kind::Invalid:
        break;
    }
    return false;
}

QStringList pictureSamples(const Picture &picture)
{
    QStringList out;
    if (!hasFixedWidth(picture))
        return out;
    switch (picture.kind()) {
    case Picture::Kind::Number:
        out << widestNumber(picture, 1) << widestNumber(picture, -1);
        break;
    case Picture::Kind::Date:
        // Every month: the styles with month names differ by month.
        for (int month = 1; month <= 12; ++month)
            out << picture.formatDate(DayNumbers::fromDate(QDate(2028, month, 28)));
        break;
    case Picture::Kind::Time:
        // Counted in hundredths of a second: 23:59:59.99 and 11:59:59.99, one from each half of
        // the day.
        out << picture.formatTime(23 * 360000 + 59 * 6000 + 5999) << picture.formatTime(11 * 360000 + 59 * 6000 + 5999);
        break;
    case Picture::Kind::Pattern: {
        QString text = picture.pattern();
        // Placeholders become digits and the rest stays, so "##-##" is measured as "00-00".
        for (QChar &c : text)
            if (c == u'#' || c == u'<')
                c = u'0';
        out << text;
        break;
    }
    case Picture::Kind::Text:
    case Picture::Kind::Scientific:
        out << QString(picture.width(), u'0');
        break;
    case Picture::Kind::Invalid:
        break;
    }
    out.removeAll(QString());
    return out;
}

int pictureAdvance(const Picture &picture, const QFontMetrics &fm)
{
    int widest = 0;
    for (const QString &text : pictureSamples(picture))
        widest = std::max(widest, advance(text, fm));
    return widest;
}

} // namespace TextSizing
