/*
 * Binds procedure names to factories, so that building a window waits until the launcher calls the
 * factory for its name. Simple windows are entered here with a lambda around their constructor,
 * while classes that answer to several names enter themselves.
 */
#include "payments/ui/paymentsprocedures.h"

#include "payments/ui/askvesk.h"
#include "payments/ui/browse_archive.h"
#include "payments/ui/browse_vesk.h"
#include "payments/ui/diagramm.h"
#include "payments/ui/erase_document.h"
#include "payments/ui/form_vesk.h"
#include "payments/ui/printofficetemplate.h"
#include "payments/ui/report_vesk.h"
#include "payments/ui/report_veskall.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

void registerPaymentsProcedures()
{
    Launcher &l = Launcher::instance();
    l.registerProcedure(u"Browse_Vesk"_s, [](const ProcedureCall &c) { return new Browse_Vesk(c); });
    l.registerProcedure(u"Form_Vesk"_s, [](const ProcedureCall &c) { return new Form_Vesk(c); });
    l.registerProcedure(u"AskVesk"_s, [](const ProcedureCall &c) { return new AskVesk(c); });
    // create() already has the signature of a factory, so it is passed without a lambda; the name
    // comes from the class's own constant.
    l.registerProcedure(QString::fromLatin1(Report_Vesk::ProcedureName), &Report_Vesk::create);
    // Adds three registers, by date, bank and client, which differ in the kind given to one class.
    Report_VeskAll::registerProcedures();
    PrintOfficeTemplate::registerProcedures();
    l.registerProcedure(u"Diagramm"_s, [](const ProcedureCall &c) { return new Diagramm(c); });
    l.registerProcedure(u"Browse_Archive"_s, [](const ProcedureCall &c) { return new Browse_Archive(c); });
    l.registerProcedure(u"Erase_Document"_s, [](const ProcedureCall &c) { return new Erase_Document(c); });
}
