#pragma once

#include <functional>

#include "platform/daynumber.h"
#include "platform/ui/procedurecall.h"

class WindowProcedure;

// The date picker of every date field: the big calendar when the caller's
// setting variant asks for it (position 8 of SET:SOTA is "1"), else the
// small one. The picker is asynchronous: the caller stays disabled while it
// is open and gets the date in `taken` only when the user confirms one.
//
//   SelectDate::open(this, m_date->date(), [this](DayNumber d) { m_date->setDate(d); });
//
// Windows of other libraries reach it through the launcher by the name
// "SelectDate" with the date (a DayNumber) as payload; the answer is
// Completed with the chosen DayNumber.
class SelectDate final
{
public:
    using Taken = std::function<void(DayNumber)>;

    static WindowProcedure *open(WindowProcedure *caller, DayNumber date, Taken taken);
    static bool usesBigCalendar(WindowProcedure *caller);
    // The launcher's factory for "SelectDate".
    static WindowProcedure *create(const ProcedureCall &call);
};
