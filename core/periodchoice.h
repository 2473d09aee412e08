#pragma once

#include <optional>
#include <utility>

#include "platform/daynumber.h"

// The choice of the period dialog: a kind 1 to 8 and the month, quarter and
// year that kinds 6 to 8 use. The last choice is remembered in the settings
// (AskPeriod1_Orlam .. AskPeriod4_Orlam) and restored at the next opening.
//
// Kinds, with W the working date: 1 W alone; 2 from the start of W's decade
// (the 1st, 10th or 20th); 3 from the 1st of W's month; 4 from the start of
// W's quarter; 5 from 1 January of W's year (all to W); 6 a month, 7 a
// quarter, 8 a year of the chosen year.
struct PeriodChoice
{
    int kind = 1;
    int month = 1;
    int quarter = 1;
    int year = 2000;

    // The choice from stored values (absent values read as 0): a kind
    // outside 1 to 8 is kind 1; month, quarter and year are taken from the
    // stored values only for kinds 6 to 8 and when they are valid (month 1
    // to 12, quarter 1 to 4, year 1980 to 2050); otherwise they are W's.
    static PeriodChoice restore(int storedKind, int storedMonth, int storedQuarter, int storedYear,
                                DayNumber workDate);
    // Reads the settings.
    static PeriodChoice load(DayNumber workDate);
    // Writes all four values.
    void save() const;

    // The quarter of a month: 1 to 3 give 1, 4 to 6 give 2, 7 to 9 give 3,
    // any other month 4.
    static int quarterOfMonth(int month);

    // Start and end of the period.
    std::pair<DayNumber, DayNumber> period(DayNumber workDate) const;

    bool operator==(const PeriodChoice &) const = default;
};
