/*
 * Routes a request for a date to one of two calendar windows and brings the chosen day back
 * through a plain callback. open() hands the launcher a call under the name SelectDate, and the
 * launcher builds the window through create(), where the caller's setting decides between the two
 * classes.
 */
#include "core/ui/selectdate.h"

#include <QPointer>

#include "core/corewindowresources.h"
#include "core/setupoptions.h"
#include "core/ui/calendar.h"
#include "core/ui/calendarbig.h"
#include "platform/ui/launcher.h"
#include "platform/ui/windowprocedure.h"

using namespace Qt::Literals::StringLiterals;

bool SelectDate::usesBigCalendar(WindowProcedure *caller)
{
    if (!caller)
        return false;
    auto *resources = caller->resourcesAs<CoreWindowResources>();
    if (!resources)
        return false;
    return SetupOptions::digit(resources->setUp().SOTA, SetupOptions::BigCalendar) == 1;
}

WindowProcedure *SelectDate::create(const ProcedureCall &call)
{
    // Copied because the calendar is built under its own name, not the one it was called by.
    ProcedureCall c = call;
    if (usesBigCalendar(call.caller.data())) {
        c.name = u"CalendarBig"_s;
        return new CalendarBig(c);
    }
    c.name = u"Calendar"_s;
    return new Calendar(c);
}

WindowProcedure *SelectDate::open(WindowProcedure *caller, DayNumber date, Taken taken)
{
    ProcedureCall c;
    c.name = u"SelectDate"_s;
    c.request = Request::Select;
    c.payload = date;
    c.caller = caller;
    // A cancelled call, an empty callback or a value that is not a DayNumber ends silently.
    c.completion = [taken = std::move(taken)](const ProcedureResult &result) {
        if (result.response != Response::Completed || !taken)
            return;
        if (const auto *d = std::any_cast<DayNumber>(&result.value))
            taken(*d);
    };
    if (!Launcher::instance().isRegistered(c.name))
        Launcher::instance().registerProcedure(c.name, &SelectDate::create);
    return Launcher::instance().call(std::move(c));
}
