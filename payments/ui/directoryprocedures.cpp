/*
 * Maps procedure names to factories in the shared launcher, so that code elsewhere can open these
 * windows by name without including their headers; each factory hands the call on to the window's
 * constructor.
 */
#include "payments/ui/directoryprocedures.h"

#include "payments/ui/askpns.h"
#include "payments/ui/browse_chem.h"
#include "payments/ui/browse_kbk.h"
#include "payments/ui/browse_remark.h"
#include "payments/ui/form_remark.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerDirectoryProcedures()
{
    Launcher &l = Launcher::instance();
    // The lambdas capture nothing and build a fresh window per call.
    l.registerProcedure(u"Browse_Remark"_s, [](const ProcedureCall &c) { return new Browse_Remark(c); });
    l.registerProcedure(u"Form_Remark"_s, [](const ProcedureCall &c) { return new Form_Remark(c); });
    l.registerProcedure(u"Browse_Chem"_s, [](const ProcedureCall &c) { return new Browse_Chem(c); });
    l.registerProcedure(u"Browse_KBK"_s, [](const ProcedureCall &c) { return new Browse_KBK(c); });
    l.registerProcedure(u"AskPNS"_s, [](const ProcedureCall &c) { return new AskPNS(c); });
}
