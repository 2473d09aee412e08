/*
 * Fills the program's registries in one pass by calling each library's own registration function:
 * the window resources come first, then the window procedures, then the report exporters. The
 * entry point calls it once at start, before it opens the data folder and builds the main frame.
 */
#include "app/programprocedures.h"

#include "core/ui/coreprocedures.h"
#include "core/ui/coreresourcesregistration.h"
#include "core/ui/listprocedures.h"
#include "core/ui/reportprocedures.h"
#include "counterparties/ui/bikprocedures.h"
#include "counterparties/ui/counterpartiesprocedures.h"
#include "output/outputregistration.h"
#include "output/ui/outputprocedures.h"
#include "output/ui/outputwindowexporters.h"
#include "payments/ui/directoryprocedures.h"
#include "payments/ui/exportprocedures.h"
#include "payments/ui/paymentsprocedures.h"

void registerProgramProcedures()
{
    registerCoreWindowResources();
    registerCoreProcedures();
    registerCounterpartiesProcedures();
    registerBikProcedures();
    registerPaymentsProcedures();
    registerDirectoryProcedures();
    registerExportProcedures();
    registerListProcedures();
    registerReportProcedures();
    registerOutputProcedures();
    registerOutputExporters();
    registerOutputWindowExporters();
}
