/*
 * Maps three procedure names to factories in the shared launcher; each factory creates its dialog
 * from the call it is given and passes no parent.
 */
#include "core/ui/listprocedures.h"

#include "core/ui/askcolor.h"
#include "core/ui/selectmark.h"
#include "core/ui/setbrwformat.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerListProcedures()
{
    Launcher &l = Launcher::instance();
    l.registerProcedure(u"SetBrwFormat"_s, [](const ProcedureCall &c) { return new SetBrwFormat(c); });
    l.registerProcedure(u"AskColor"_s, [](const ProcedureCall &c) { return new AskColor(c); });
    l.registerProcedure(u"SelectMark"_s, [](const ProcedureCall &c) { return new SelectMark(c); });
}
