/*
 * Ties one procedure name to a factory that builds a new window for each call it is given.
 */
#include "payments/ui/exportprocedures.h"

#include "payments/ui/browse_cbexport.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerExportProcedures()
{
    Launcher::instance().registerProcedure(u"Browse_CBExport"_s,
                                           [](const ProcedureCall &c) { return new Browse_CBExport(c); });
}
