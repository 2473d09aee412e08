/*
 * Starts the two dialogs and unpacks their std::any answers into typed callbacks. Each function
 * hands over a lambda that first passes on a completed answer and then runs the closing step.
 */
#include "payments/ui/periodpickers.h"

#include <algorithm>
#include <utility>

#include "platform/ui/windowprocedure.h"

using namespace Qt::Literals::StringLiterals;

namespace PeriodPickers {

void pickDate(WindowProcedure &window, DayNumber day, std::function<void(DayNumber)> taken,
              std::function<void()> after)
{
    // The callbacks are moved into the lambda, so they stay valid however late the answer comes.
    window.callProcedure(u"SelectDate"_s, Request::None, qint32(day),
                         [taken = std::move(taken), after = std::move(after)](const ProcedureResult &r) {
                             // The pointer form of any_cast gives null for another type, so a
                             // mismatched value is dropped without an exception.
                             if (r.response == Response::Completed)
                                 if (const auto *d = std::any_cast<qint32>(&r.value))
                                     taken(*d);
                             // Calling an empty std::function would throw, and `after` is empty by
                             // default.
                             if (after)
                                 after();
                         });
}

void askPeriod(WindowProcedure &window, DayNumber start, DayNumber end,
               std::function<void(DayNumber, DayNumber)> taken, std::function<void()> after)
{
    window.callProcedure(u"AskPeriod"_s, Request::None, std::pair<qint32, qint32>(start, end),
                         [taken = std::move(taken), after = std::move(after)](const ProcedureResult &r) {
                             // The days may come in either order: an answer of 20 and 5 is passed
                             // on as 5 and 20.
                             if (r.response == Response::Completed)
                                 if (const auto *p = std::any_cast<std::pair<qint32, qint32>>(&r.value))
                                     taken(std::min(p->first, p->second), std::max(p->first, p->second));
                             if (after)
                                 after();
                         });
}

} // namespace PeriodPickers
