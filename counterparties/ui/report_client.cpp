#include "counterparties/ui/report_client.h"

#include "core/ui/windowtables.h"
#include "counterparties/clientcardreport.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int RecipientLength = 128;
} // namespace

Report_Client::Report_Client(const ProcedureCall &call, QWidget *parent) : ReportWindow(call, parent)
{
    setHelpTopic(u"BrowseClient.htm"_s);
    // One record: the progress window shows only for a run that hangs.
    setDeferWindow(std::chrono::seconds(10));
}

WindowProcedure *Report_Client::create(const ProcedureCall &call)
{
    return new Report_Client(call);
}

QString Report_Client::reportTitle() const
{
    return ClientCardReport::dialogTitle();
}

std::unique_ptr<ReportEngine> Report_Client::createEngine()
{
    Table<Clients> *clients = WindowTables::table<Clients>(*this);
    if (!clients)
        return nullptr;
    bool ok = false;
    const qint32 number = param(0).trimmed().toInt(&ok);
    Clients probe;
    probe.NOMER = ok ? number : 0;
    // The report's e-mail goes to the counterparty by default. A number
    // that does not exist is reported by the engine (no record).
    if (auto row = clients->fetch(Clients::BY_NUMBER, probe))
        eset().ESETTO = row->rec.EMAIL.trimmed().left(RecipientLength);
    return std::make_unique<ClientCardReport>(clients, probe.NOMER);
}
