#include "counterparties/ui/report_allclient.h"

#include "core/corewindowresources.h"
#include "counterparties/clientregisterreport.h"
#include "platform/errormanager.h"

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
    auto *res = resourcesAs<CoreWindowResources>();
    if (!res)
        return nullptr;
    auto clients = res->tables().table<Clients>();
    if (!clients) {
        ErrorManager::instance().throwError(clients.error());
        return nullptr;
    }
    return std::make_unique<ClientRegisterReport>(clients.value(), param(0), param(1));
}
