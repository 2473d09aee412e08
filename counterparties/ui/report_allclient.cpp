/*
 * Supplies the report window with its title and an engine that runs over the clients table,
 * narrowed by the call's first two parameters.
 */
#include "counterparties/ui/report_allclient.h"

#include "core/ui/windowtables.h"
#include "counterparties/clientregisterreport.h"

Report_AllClient::Report_AllClient(const ProcedureCall &call, QWidget *parent) : ReportWindow(call, parent)
{
}

WindowProcedure *Report_AllClient::create(const ProcedureCall &call)
{
    return new Report_AllClient(call);
}

QString Report_AllClient::reportTitle() const
{
    return ClientRegisterReport::title();
}

std::unique_ptr<ReportEngine> Report_AllClient::createEngine()
{
    Table<Clients> *clients = WindowTables::table<Clients>(*this);
    // No engine is built without its table; the result is then null.
    if (!clients)
        return nullptr;
    return std::make_unique<ClientRegisterReport>(clients, param(0), param(1));
}
