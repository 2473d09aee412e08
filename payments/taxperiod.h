#pragma once

#include <QString>
#include <QStringView>

#include "platform/daynumber.h"

// The choices of the tax period dialog (AskPNS) and the tax period indicator
// they make, CC.NN.YYYY:
//   PERIOD 1 "Д1", 2 "Д2", 3 "Д3" (decades of month NN), 4 "МС" (month NN),
//          5 "КВ" (quarter NN), 6 "ПЛ" (half-year NN), 7 "ГД" (year, NN = 00).
struct TaxPeriodValues
{
    int PERIOD = 1;
    int MONTH = 1; // 1..12
    int KV = 1;    // quarter 1..4
    int PG = 1;    // half-year 1..2
    int YEAR = 0;  // 2000..2070

    bool operator==(const TaxPeriodValues &) const = default;
};

// The values the dialog opens with: taken from the document date, then from
// the indicator when it has the form CC.NN.YYYY, then repaired: a year outside
// 2000..2070 and a month outside 1..12 come from `workDate` (GetWorkDate()),
// a quarter, half-year or kind out of range becomes 1.
TaxPeriodValues readTaxPeriod(DayNumber documentDate, QStringView indicator, DayNumber workDate);

// The indicator of the values: the kind's code (any kind outside 1..6 is "ГД"),
// the month, quarter or half-year (00 for a year) and the year.
QString buildTaxPeriod(const TaxPeriodValues &values);
