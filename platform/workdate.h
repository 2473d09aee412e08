#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/daynumber.h"

// The program works as of one working date, shared by every thread. It is
// never stored: 0 means "follow the computer's date", so a working date left
// at today keeps following the calendar after midnight.

// Stores `date` as the working date when it lies between 01.01.1900 and
// 01.01.2090 (both included); any other value stores 0 (today).
void SetWorkDate(DayNumber date);

// The working date, or today's date when none is fixed.
DayNumber GetWorkDate();

// The first day of the period that a period code names, counted from the
// working date: 0 the working date, 91 its year, 92 its quarter, 93 its month,
// 94 its decade (1st, 10th or 20th), 95 its week (from Monday), any other N
// the working date minus N days. Never below day 1.
DayNumber PeriodStartDate(quint16 periodCode);

// Weekday of `date`: mode 1 "Пн".."Вс", mode 2 "Понедельник".."Воскресенье",
// any other mode "1".."7". Date 0 gives an empty text.
QString WeekDayName(DayNumber date, int mode);

// Month name. In modes 1 to 3 `value` is a date, in modes 4 and 5 a month
// number; a month outside 1 to 11 takes December's form. Mode 1 genitive
// ("января"), 2 nominative capitalised ("Январь"), 3 prepositional ("январе"),
// 4 nominative ("январь"), 5 as mode 2. Value 0 or another mode gives an
// empty text.
QString MonthName(qint32 value, int mode);

// The date for printed forms, its day in straight double quotes and its month
// in words. Mode 1 (display): "\" 05 \"  августа  2026 г."; mode 2 (document
// form): "\"01\" января 2026 г.". A date of 0 gives the blank form to be filled
// in by hand ("\" __ \" __________ 20 __ г.", 26 characters, in mode 1). Any
// other mode gives an empty text.
QString DateInWordsQuoted(DayNumber date, int mode);
