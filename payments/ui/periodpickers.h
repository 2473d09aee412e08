#pragma once

#include <functional>

#include "platform/daynumber.h"

class WindowProcedure;

// The calendar and the period dialog as the document windows call them.
namespace PeriodPickers {

// SelectDate opened on `day`; `taken` gets the date chosen, and `after`
// runs whatever the answer (the focus goes back).
void pickDate(WindowProcedure &window, DayNumber day, std::function<void(DayNumber)> taken,
              std::function<void()> after = {});
// AskPeriod opened on the period; `taken` gets the period chosen, its first
// day first; `after` runs whatever the answer.
void askPeriod(WindowProcedure &window, DayNumber start, DayNumber end,
               std::function<void(DayNumber, DayNumber)> taken, std::function<void()> after = {});

} // namespace PeriodPickers
