#pragma once

#include <QtGlobal>

class QDate;
class QTime;

// Dates are day numbers: 0 is 28.12.1800 (a Sunday), 61730 is 01.01.1970.
// Times are hundredths of a second after midnight.
using DayNumber = qint32;
using TimeOfDay = qint32;

namespace DayNumbers {

constexpr DayNumber Unix1970 = 61730;
constexpr DayNumber Min1900 = 36163;   // 01.01.1900
constexpr DayNumber Max2090 = 105560;  // 01.01.2090

// An invalid QDate gives 0; day 0 and below give an invalid QDate.
DayNumber fromDate(const QDate &date);
QDate toDate(DayNumber day);

// Monday 1 to Sunday 7.
int weekDay(DayNumber day);

DayNumber today();

// Hundredths of a second after midnight; an invalid QTime gives 0.
TimeOfDay fromTime(const QTime &time);
QTime toTime(TimeOfDay time);
TimeOfDay now();

} // namespace DayNumbers
