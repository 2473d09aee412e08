// Date and time pictures: writing day numbers and times, reading them back.
#include "picture.h"

#include <QDate>
#include <QList>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Day number 0 and the last day a picture writes (31.12.9999); kept in
// functions so that pictures work from other static initialisers too.
QDate dayZero()
{
    // Day numbers count from here, so day 1 is 29.12.1800 and day 4 is 1.01.1801. Stored values
    // depend on this date; changing it would shift every one of them.
    return QDate(1800, 12, 28);
}

qint64 lastDay()
{
    // Computed at the first call and then kept. A later day would have a year of five digits,
    // longer than the yyyy of the styles.
    static const qint64 last = dayZero().daysTo(QDate(9999, 12, 31));
    return last;
}
// 24 * 60 * 60 * 100. The largest time within a day is one less, 23:59:59.99.
constexpr qint64 kHundredthsPerDay = 8640000;

const QStringList &shortMonths()
{
    // The order matters: formatDay takes month m at index m - 1, and monthByName turns an index
    // back into a month.
    static const QStringList names = u"Янв,Фев,Мар,Апр,Май,Июн,Июл,Авг,Сен,Окт,Ноя,Дек"_s.split(u',');
    return names;
}

const QStringList &longMonths()
{
    static const QStringList names =
        u"Января,Февраля,Марта,Апреля,Мая,Июня,Июля,Августа,Сентября,Октября,Ноября,Декабря"_s.split(u',');
    return names;
}

QString two(int value)
{
    // This pads to two digits but does not cut, so a caller wanting the short year has to pass
    // year % 100.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString four(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

// Which parts a date style writes, in its order.
enum class Order { DayMonthYear, MonthDayYear, YearMonthDay, MonthYear, YearMonth };

Order orderOf(int style)
{
    // deformatDate reads in this order what formatDay writes, so a new style needs its place in
    // both. The default covers styles 5 to 8, 17 and 18, which put the day first.
    switch (style) {
    case 1:
    case 2:
    case 3:
    case 4:
        return Order::MonthDayYear;
    case 9:
    case 10:
    case 11:
    case 12:
        return Order::YearMonthDay;
    case 13:
    case 14:
        return Order::MonthYear;
    case 15:
    case 16:
        return Order::YearMonth;
    default:
        return Order::DayMonthYear;
    }
}

int yearOf(QStringView digits)
{
    const int value = digits.toInt();
    // 79 gives 2079 and 80 gives 1980. A year of one or three digits gives -1, which the caller
    // rejects.
    if (digits.size() == 2)
        return value <= 79 ? 2000 + value : 1900 + value;
    if (digits.size() == 4)
        return value;
    return -1;
}

// A month named by its first three letters ("мар", "Марта", "МАРТ").
int monthByName(QStringView word)
{
    if (word.size() < 3)
        return 0;
    // Just the first three letters are compared, without regard to case: "МАРТ" is cut to "МАР",
    // matches index 2 and gives 3. 0 means no month.
    for (int m = 0; m < 12; ++m)
        if (word.left(3).compare(QStringView(shortMonths().at(m)), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

struct Tokens
{
    // These are views into the text given to tokenize, so that text must stay alive and unchanged
    // while the tokens are in use.
    QList<QStringView> numbers;
    int month = 0;
    bool ok = true;
};

// Splits typed text into runs of digits and words; everything else separates.
Tokens tokenize(QStringView text, bool allowMonthNames)
{
    Tokens tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        qsizetype j = i + 1;
        if (c.isDigit()) {
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            tokens.numbers.append(text.mid(i, j - i));
        } else if (c.isLetter()) {
            while (j < text.size() && text.at(j).isLetter())
                ++j;
            const QStringView word = text.mid(i, j - i);
            const int month = allowMonthNames ? monthByName(word) : 0;
            // The first month name is kept. A second one falls through to the test below and,
            // being neither "г" nor "года", makes the text unreadable.
            if (month > 0 && tokens.month == 0)
                tokens.month = month;
            else if (word.compare(u"г", Qt::CaseInsensitive) != 0 && word.compare(u"года", Qt::CaseInsensitive) != 0)
                tokens.ok = false;
        }
        i = j;
    }
    return tokens;
}

} // namespace

QString Picture::formatDay(qint64 day) const
{
    // This applies to day 0 alone. Without "b", day 0 is written like any other day, as 28.12.1800
    // under "d6.".
    if (day == 0 && m_blankWhenZero)
        return QString();
    if (day < 0 || day > lastDay())
        return QString();
    const QDate date = dayZero().addDays(day);
    const int d = date.day();
    const int m = date.month();
    const int y = date.year();
    const QChar sep = m_separator.isNull() ? QLatin1Char('/') : m_separator;
    // The leading day or month keeps its two digits only with the "0" flag.
    const auto lead = [&](int value) { return m_leadingZero ? two(value) : QString::number(value); };
    const QString yy = two(y % 100);
    const QString yyyy = four(y);

    // The separator has no effect in the styles with month names, the bare digit styles 11 and 12,
    // or the fixed forms 17 and 18.
    switch (m_style) {
    case 1:
        return lead(m) + sep + two(d) + sep + yy;
    case 2:
        return lead(m) + sep + two(d) + sep + yyyy;
    case 3:
        return shortMonths().at(m - 1) + QLatin1Char(' ') + lead(d) + QLatin1Char(',') + yyyy;
    case 4:
        return longMonths().at(m - 1) + QLatin1Char(' ') + lead(d) + u", "_s + yyyy;
    case 5:
        return lead(d) + sep + two(m) + sep + yy;
    case 6:
        return lead(d) + sep + two(m) + sep + yyyy;
    case 7:
        return lead(d) + QLatin1Char(' ') + shortMonths().at(m - 1) + QLatin1Char(' ') + yy;
    case 8:
        return lead(d) + QLatin1Char(' ') + shortMonths().at(m - 1) + QLatin1Char(' ') + yyyy;
    case 9:
        return yy + sep + two(m) + sep + two(d);
    case 10:
        return yyyy + sep + two(m) + sep + two(d);
    case 11:
        return yy + two(m) + two(d);
    case 12:
        return yyyy + two(m) + two(d);
    case 13:
        return lead(m) + sep + yy;
    case 14:
        return lead(m) + sep + yyyy;
    case 15:
        return yy + sep + two(m);
    case 16:
        return yyyy + sep + two(m);
    case 17:
        // The short date form of the Russian locale.
        return two(d) + QLatin1Char('.') + two(m) + QLatin1Char('.') + yyyy;
    default:
        // The long date form of the Russian locale: "5 марта 2026 г.".
        return QString::number(d) + QLatin1Char(' ') + longMonths().at(m - 1).toLower() + QLatin1Char(' ') + yyyy
            + u" г."_s;
    }
}

QString Picture::formatHundredths(qint64 time) const
{
    // This is tested before the value is reduced to one day, so a time of exactly 24 hours is
    // written as midnight even with "b".
    if (time == 0 && m_blankWhenZero)
        return QString();
    if (time < 0)
        return QString();
    // Times past midnight wrap around, so 25:00 shows as 1:00.
    time %= kHundredthsPerDay;
    // An hour has 360000 hundredths, a minute 6000. 3420000 gives h = 9, then 570 % 60 = 30
    // minutes and 0 seconds. Leftover hundredths are dropped, not rounded up.
    const int h = int(time / 360000);
    const int mi = int(time / 6000 % 60);
    const int s = int(time / 100 % 60);
    const QChar sep = m_separator.isNull() ? QLatin1Char(':') : m_separator;
    const auto hours = [&](int value) { return m_leadingZero ? two(value) : QString::number(value); };
    // The 12-hour clock has no hour 0: hours 0 and 12 both show as 12, with AM and PM telling them
    // apart, and 13 shows as 1.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    const QString ampm = h < 12 ? u"AM"_s : u"PM"_s;

    switch (m_style) {
    case 1:
        return hours(h) + sep + two(mi);
    case 2:
        return hours(h) + two(mi);
    case 3:
        return hours(h12) + sep + two(mi) + ampm;
    case 4:
        return hours(h) + sep + two(mi) + sep + two(s);
    case 5:
        return hours(h) + two(mi) + two(s);
    case 6:
        return hours(h12) + sep + two(mi) + sep + two(s) + ampm;
    case 7:
        // The short and long time forms of the Russian locale.
        return two(h) + QLatin1Char(':') + two(mi);
    default:
        return two(h) + QLatin1Char(':') + two(mi) + QLatin1Char(':') + two(s);
    }
}

std::optional<DayNumber> Picture::deformatDate(QStringView text) const
{
    // Other kinds are read as an integer and checked against the range that formatDay can write.
    // deformatInt comes back here just for date pictures, so the two do not call each other
    // endlessly.
    if (m_kind != Kind::Date) {
        const std::optional<qint64> value = deformatInt(text);
        if (!value || *value < 0 || *value > lastDay())
            return std::nullopt;
        return DayNumber(*value);
    }
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const Tokens tokens = tokenize(trimmed, true);
    if (!tokens.ok)
        return std::nullopt;

    const Order order = orderOf(m_style);
    // Month styles have no day to read; the date becomes the first of the month, so "03/2026" is
    // 1.03.2026.
    const bool withDay = order != Order::MonthYear && order != Order::YearMonth;
    QStringView dayText;
    QStringView monthText;
    QStringView yearText;
    int month = tokens.month;
    const QList<QStringView> &n = tokens.numbers;

    if (month > 0) {
        // "5 марта 2026", "Мар 5,2026": the numbers are the day and the year.
        if (n.size() != (withDay ? 2 : 1))
            return std::nullopt;
        // The month's own place does not matter once it is named; what counts is whether the year
        // stands before or after the day. A month style has one number, which first() and last()
        // both return.
        const bool yearFirst = order == Order::YearMonthDay || order == Order::YearMonth;
        yearText = yearFirst ? n.first() : n.last();
        if (withDay)
            dayText = yearFirst ? n.last() : n.first();
    } else if (n.size() == 1) {
        // Bare digits: 05032026, 050326 in the picture's order.
        const QStringView all = n.first();
        // Day and month take two digits each, and what remains is the year: 8 digits leave 4 and 6
        // leave 2. Without a day, 6 digits leave 4 and 4 leave 2. Other lengths are rejected
        // because they cannot be divided up with certainty.
        const qsizetype yearSize = withDay ? all.size() - 4 : all.size() - 2;
        if (yearSize != 2 && yearSize != 4)
            return std::nullopt;
        switch (order) {
        case Order::DayMonthYear:
            dayText = all.mid(0, 2);
            monthText = all.mid(2, 2);
            yearText = all.mid(4);
            break;
        case Order::MonthDayYear:
            monthText = all.mid(0, 2);
            dayText = all.mid(2, 2);
            yearText = all.mid(4);
            break;
        case Order::YearMonthDay:
            // For "20260305" yearSize is 4, so the month is taken at 4 and the day at 6. The year
            // comes first here, so the other offsets depend on its length.
            yearText = all.left(yearSize);
            monthText = all.mid(yearSize, 2);
            dayText = all.mid(yearSize + 2, 2);
            break;
        case Order::MonthYear:
            monthText = all.mid(0, 2);
            yearText = all.mid(2);
            break;
        case Order::YearMonth:
            yearText = all.left(yearSize);
            monthText = all.mid(yearSize);
            break;
        }
    } else {
        // Text without any number also ends up here and fails on the count, which keeps the at()
        // calls below within bounds.
        if (n.size() != (withDay ? 3 : 2))
            return std::nullopt;
        switch (order) {
        case Order::DayMonthYear:
            dayText = n.at(0);
            monthText = n.at(1);
            yearText = n.at(2);
            break;
        case Order::MonthDayYear:
            monthText = n.at(0);
            dayText = n.at(1);
            yearText = n.at(2);
            break;
        case Order::YearMonthDay:
            yearText = n.at(0);
            monthText = n.at(1);
            dayText = n.at(2);
            break;
        case Order::MonthYear:
            monthText = n.at(0);
            yearText = n.at(1);
            break;
        case Order::YearMonth:
            yearText = n.at(0);
            monthText = n.at(1);
            break;
        }
    }

    // monthText is empty when the month was named, so it passes this test and is not converted
    // afterwards.
    if ((withDay && dayText.size() > 2) || monthText.size() > 2)
        return std::nullopt;
    if (month == 0)
        month = monthText.toInt();
    const int day = withDay ? dayText.toInt() : 1;
    const int year = yearOf(yearText);
    const QDate date(year, month, day);
    // The year needs its own test because QDate accepts negative years, so the -1 from yearOf
    // could form a valid date. isValid() rejects dates such as 31.02, and the last condition keeps
    // the result from being negative. A four-digit year cannot pass lastDay().
    if (year < 1 || !date.isValid() || date < dayZero())
        return std::nullopt;
    return DayNumber(dayZero().daysTo(date));
}

std::optional<TimeOfDay> Picture::deformatTime(QStringView text) const
{
    // Same arrangement as in deformatDate, with the range of one day: 8640000 itself is already
    // too large.
    if (m_kind != Kind::Time) {
        const std::optional<qint64> value = deformatInt(text);
        if (!value || *value < 0 || *value >= kHundredthsPerDay)
            return std::nullopt;
        return TimeOfDay(*value);
    }
    QString upper = text.trimmed().toString().toUpper();
    if (upper.isEmpty())
        return 0;
    int half = 0; // 1 before noon, 2 after
    // The marker is cut off before the split, since tokenize would take it for an unknown word and
    // reject the text. Upper-casing first lets "pm" match too.
    if (upper.endsWith(u"AM"_s)) {
        half = 1;
        upper.chop(2);
    } else if (upper.endsWith(u"PM"_s)) {
        half = 2;
        upper.chop(2);
    }
    // The tokens point into upper, so it must not be changed after this call.
    const Tokens tokens = tokenize(upper, false);
    if (!tokens.ok || tokens.numbers.isEmpty())
        return std::nullopt;
    const QList<QStringView> &n = tokens.numbers;
    int h = 0;
    int mi = 0;
    int s = 0;
    int cs = 0;
    if (n.size() == 1) {
        // Bare digits: 9, 930, 0930, 93015, 093015.
        const QStringView all = n.first();
        // Minutes and seconds are counted from the right, so the hour may have one digit or two:
        // "930" is 9:30 and "93015" is 9:30:15.
        switch (all.size()) {
        case 1:
        case 2:
            h = all.toInt();
            break;
        case 3:
        case 4:
            h = all.left(all.size() - 2).toInt();
            mi = all.right(2).toInt();
            break;
        case 5:
        case 6:
            h = all.left(all.size() - 4).toInt();
            mi = all.mid(all.size() - 4, 2).toInt();
            s = all.right(2).toInt();
            break;
        default:
            return std::nullopt;
        }
    } else {
        if (n.size() > 4)
            return std::nullopt;
        for (const QStringView part : n)
            if (part.size() > 2)
                return std::nullopt;
        h = n.at(0).toInt();
        mi = n.at(1).toInt();
        if (n.size() > 2)
            s = n.at(2).toInt();
        // A fourth part holds fractions of a second. One digit means tenths, so "9:30:15.5" gives
        // 50 hundredths and "9:30:15.05" gives 5.
        if (n.size() > 3)
            cs = n.at(3).size() == 1 ? n.at(3).toInt() * 10 : n.at(3).toInt();
    }
    if (half != 0) {
        if (h < 1 || h > 12)
            return std::nullopt;
        // h % 12 turns 12 into 0 before the half day is added: 12 AM becomes 0, 12 PM becomes 12
        // and 9 PM becomes 21. Hours 0 and 13 are refused with a marker.
        h = h % 12 + (half == 2 ? 12 : 0);
    }
    // Nothing can be negative, since tokens hold digits alone, and cs is at most 99 because its
    // part has two digits at most.
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // 9:30:15.5 gives (570 * 60 + 15) * 100 + 50 = 3421550. The largest result is 8639999, well
    // within int.
    return TimeOfDay(((h * 60 + mi) * 60 + s) * 100 + cs);
}
