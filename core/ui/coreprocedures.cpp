#include "core/ui/coreprocedures.h"

#include "core/ui/about.h"
#include "core/ui/askcalcinterval.h"
#include "core/ui/askcurdate.h"
#include "core/ui/askperiod.h"
#include "core/ui/browse_setup.h"
#include "core/ui/calendar.h"
#include "core/ui/calendarbig.h"
#include "core/ui/edittext.h"
#include "core/ui/form_setup.h"
#include "core/ui/info.h"
#include "core/ui/restoredefaults.h"
#include "core/ui/selectdate.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerCoreProcedures()
{
    // Each core window that the frame or another window starts by name is
    // registered here. The frame shows a command disabled while its
    // procedure is missing. The print preview is started by the reports
    // themselves, not by name.
    Launcher &l = Launcher::instance();
    l.registerProcedure(u"EditText"_s, [](const ProcedureCall &c) { return new EditText(c); });
    // Setting variants, the working date, the calendars and the period dialogs.
    l.registerProcedure(u"Browse_Setup"_s, [](const ProcedureCall &c) { return new Browse_Setup(c); });
    l.registerProcedure(u"Form_Setup"_s, [](const ProcedureCall &c) { return new Form_Setup(c); });
    l.registerProcedure(u"AskCurDate"_s, [](const ProcedureCall &c) { return new AskCurDate(c); });
    l.registerProcedure(u"SelectDate"_s, &SelectDate::create);
    l.registerProcedure(u"Calendar"_s, [](const ProcedureCall &c) { return new Calendar(c); });
    l.registerProcedure(u"CalendarBig"_s, [](const ProcedureCall &c) { return new CalendarBig(c); });
    l.registerProcedure(u"AskPeriod"_s, [](const ProcedureCall &c) { return new AskPeriod(c); });
    l.registerProcedure(u"AskCalcInterval"_s, [](const ProcedureCall &c) { return new AskCalcInterval(c); });
    l.registerProcedure(u"RestoreDefaults"_s, [](const ProcedureCall &c) { return new RestoreDefaults(c); });
    // The about and welcome windows.
    l.registerProcedure(u"About"_s, [](const ProcedureCall &c) { return new About(c); });
    l.registerProcedure(u"Info"_s, [](const ProcedureCall &c) { return new Info(c); });
}
