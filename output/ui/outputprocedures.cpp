#include "output/ui/outputprocedures.h"

#include "output/ui/askupdate.h"
#include "output/ui/calcbig.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerOutputProcedures()
{
    Launcher &l = Launcher::instance();
    l.registerProcedure(u"CalcBig"_s, [](const ProcedureCall &c) { return new CalcBig(c); });
    // The check runs first, on a worker; the window opens (through this same
    // name, with the published version as its payload) only for a newer one.
    l.registerProcedure(u"AskUpdate"_s, [](const ProcedureCall &c) -> WindowProcedure * {
        if (std::any_cast<UpdateInfo>(&c.payload))
            return new AskUpdate(c);
        startUpdateCheck(c.params);
        return nullptr;
    });
}
