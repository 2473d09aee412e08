/*
 * Ties the launcher name "Browse_BIK" to a factory that creates the window from its call.
 */
#include "counterparties/ui/bikprocedures.h"

#include "counterparties/ui/browse_bik.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerBikProcedures()
{
    Launcher::instance().registerProcedure(u"Browse_BIK"_s, [](const ProcedureCall &c) { return new Browse_BIK(c); });
}
