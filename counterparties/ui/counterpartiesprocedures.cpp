/*
 * Ties procedure names to factories, so that other code can open a counterparty window or report
 * by name without including its class. A factory takes the ProcedureCall and returns a new object
 * built from it. Windows are constructed in small lambdas, while the reports supply a static
 * create function. One name, Menu_DaData, has no class of its own and rewrites the call for
 * another window.
 */
#include "counterparties/ui/counterpartiesprocedures.h"

#include "counterparties/ui/ask_ods.h"
#include "counterparties/ui/askexportoffice.h"
#include "counterparties/ui/ask_xls.h"
#include "counterparties/ui/browse_client.h"
#include "counterparties/ui/browse_cvid.h"
#include "counterparties/ui/browse_dadata.h"
#include "counterparties/ui/browse_project.h"
#include "counterparties/ui/browse_treeclient.h"
#include "counterparties/ui/checkrequisitesprocedure.h"
#include "counterparties/ui/exportoffice.h"
#include "counterparties/ui/form_client.h"
#include "counterparties/ui/form_dadata.h"
#include "counterparties/ui/form_project.h"
#include "counterparties/ui/report_allclient.h"
#include "counterparties/ui/report_client.h"
#include "counterparties/ui/report_clienttest.h"
#include "platform/ui/launcher.h"

using namespace Qt::Literals::StringLiterals;

// The names are plain strings, so a misspelt one still compiles. Callers must use the same
// spelling: Form_Client starts "CheckRequisites" and asks isRegistered for "Browse_DaData", and
// its company look-up does nothing if that name is absent.
void registerCounterpartiesProcedures()
{
    Launcher &l = Launcher::instance();
    l.registerProcedure(u"Browse_Client"_s, [](const ProcedureCall &c) { return new Browse_Client(c); });
    l.registerProcedure(u"Form_Client"_s, [](const ProcedureCall &c) { return new Form_Client(c); });
    l.registerProcedure(u"Browse_TreeClient"_s, [](const ProcedureCall &c) { return new Browse_TreeClient(c); });
    l.registerProcedure(u"Browse_CVid"_s, [](const ProcedureCall &c) { return new Browse_CVid(c); });
    l.registerProcedure(u"Browse_Project"_s, [](const ProcedureCall &c) { return new Browse_Project(c); });
    l.registerProcedure(u"Form_Project"_s, [](const ProcedureCall &c) { return new Form_Project(c); });
    l.registerProcedure(u"CheckRequisites"_s, [](const ProcedureCall &c) { return new CheckRequisitesProcedure(c); });
    l.registerProcedure(u"Report_ClientTest"_s, &Report_ClientTest::create);
    l.registerProcedure(u"Report_AllClient"_s, &Report_AllClient::create);
    l.registerProcedure(u"Report_Client"_s, &Report_Client::create);
    l.registerProcedure(u"Browse_DaData"_s, [](const ProcedureCall &c) { return new Browse_DaData(c); });
    // The menu's look-up: the search window with an empty query.
    l.registerProcedure(u"Menu_DaData"_s, [](const ProcedureCall &c) {
        // The incoming call is const, so a copy is changed. The name is replaced as well, so the
        // window gets a call that looks like a direct one; Form_Client passes "1" and an INN where
        // this passes "2" and an empty text.
        ProcedureCall lookUp = c;
        lookUp.name = u"Browse_DaData"_s;
        lookUp.params = {u"2"_s, QString()};
        return new Browse_DaData(lookUp);
    });
    l.registerProcedure(u"Form_DaData"_s, [](const ProcedureCall &c) { return new Form_DaData(c); });
    l.registerProcedure(u"Ask_XLS"_s, [](const ProcedureCall &c) { return new Ask_XLS(c); });
    l.registerProcedure(u"Ask_ODS"_s, [](const ProcedureCall &c) { return new Ask_ODS(c); });
    l.registerProcedure(u"AskExportOffice"_s, [](const ProcedureCall &c) { return new AskExportOffice(c); });
    // ExportOffice takes the file name from the first parameter and the number from the second, so
    // callers must keep that order.
    l.registerProcedure(u"ExportOffice"_s, [](const ProcedureCall &c) { return new ExportOffice(c); });
}
