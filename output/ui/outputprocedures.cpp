#include "output/ui/outputprocedures.h"

#include "output/ui/calcbig.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerOutputProcedures()
{
    Launcher &l = Launcher::instance();
    l.registerProcedure(u"CalcBig"_s, [](const ProcedureCall &c) { return new CalcBig(c); });
}
