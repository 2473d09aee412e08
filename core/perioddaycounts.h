#pragma once

#include <array>

#include "platform/daynumber.h"

// The days of a period, counted as the days-in-period calculator shows them:
// all days, each weekday, and the working and rest days of a five-day week
// (Saturday and Sunday off) and of a six-day week (Sunday off). Public
// holidays are not considered.
struct PeriodDayCounts
{
    int total = 0;
    // Monday [0] to Sunday [6].
    std::array<int, 7> weekdays{};
    int fiveDayWork = 0;
    int fiveDayRest = 0;
    int sixDayWork = 0;
    int sixDayRest = 0;

    // From `start` to `end`, both included; an end before the start counts
    // nothing (total end - start + 1 is kept as it is).
    static PeriodDayCounts count(DayNumber start, DayNumber end);

    bool operator==(const PeriodDayCounts &) const = default;
};
