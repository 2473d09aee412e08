#include "core/perioddaycounts.h"

PeriodDayCounts PeriodDayCounts::count(DayNumber start, DayNumber end)
{
    PeriodDayCounts c;
    c.total = end - start + 1;
    if (end < start)
        return c;
    // Whole weeks hold each weekday once; the rest is walked day by day.
    const int weeks = (end - start + 1) / 7;
    for (int &n : c.weekdays)
        n = weeks;
    for (DayNumber d = start + weeks * 7; d <= end; ++d)
        ++c.weekdays[size_t(DayNumbers::weekDay(d) - 1)];
    c.sixDayRest = c.weekdays[6];
    c.sixDayWork = c.total - c.sixDayRest;
    c.fiveDayRest = c.weekdays[5] + c.weekdays[6];
    c.fiveDayWork = c.total - c.fiveDayRest;
    return c;
}
