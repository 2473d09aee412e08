#include "output/ui/report_banknot.h"

#include "output/banknotreport.h"

using namespace Qt::Literals::StringLiterals;

Report_Banknot::Report_Banknot(const ProcedureCall &call, QWidget *parent) : ReportWindow(call, parent)
{
    setGuard(Guard::Register);
    setHelpTopic(u"BanknotInfo.htm"_s);
    // One page: the progress window shows only for a run that hangs.
    setDeferWindow(std::chrono::seconds(10));
}

QString Report_Banknot::reportTitle() const
{
    return BanknotReport::title();
}

std::unique_ptr<ReportEngine> Report_Banknot::createEngine()
{
    return std::make_unique<BanknotReport>(BanknoteCount::readParameter(param(0)));
}
