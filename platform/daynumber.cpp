/*
 * Converts Qt dates and times to plain integers and back, by shifting Julian days to a fixed
 * origin and by scaling milliseconds to hundredths.
 */
#include "daynumber.h"

#include <QDate>
#include <QTime>

namespace {
// Julian day of 28.12.1800, day number 0.
const qint64 kJulianOfZero = QDate(1800, 12, 28).toJulianDay();
}

namespace DayNumbers {

DayNumber fromDate(const QDate &date)
{
    if (!date.isValid())
        return 0;
    const qint64 day = date.toJulianDay() - kJulianOfZero;
    return day > 0 ? static_cast<DayNumber>(day) : 0;
}

QDate toDate(DayNumber day)
{
    if (day <= 0)
        return {};
    return QDate::fromJulianDay(kJulianOfZero + day);
}

int weekDay(DayNumber day)
{
    // Day 0 is a Sunday.
    const int mod = ((day % 7) + 7) % 7;
    // A Sunday leaves remainder 0 and becomes 7; day 61730 leaves 4, a Thursday.
    return mod == 0 ? 7 : mod;
}

DayNumber today()
{
    return fromDate(QDate::currentDate());
}

TimeOfDay fromTime(const QTime &time)
{
    if (!time.isValid())
        return 0;
    return time.msecsSinceStartOfDay() / 10;
}

QTime toTime(TimeOfDay time)
{
    if (time < 0)
        return {};
    // The modulo wraps at one day of hundredths, so 8640000 comes back as 00:00.
    return QTime::fromMSecsSinceStartOfDay((time % 8640000) * 10);
}

TimeOfDay now()
{
    return fromTime(QTime::currentTime());
}

} // namespace DayNumbers
