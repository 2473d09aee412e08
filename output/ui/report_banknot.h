#pragma once

#include "core/ui/reportwindow.h"

// "Report_Banknot": prints "Покупюрка" from the counts that the cash counter
// hands over as its one text parameter (BanknoteCount::parameter). Several
// may run side by side.
class Report_Banknot final : public ReportWindow
{
    Q_OBJECT

public:
    explicit Report_Banknot(const ProcedureCall &call, QWidget *parent = nullptr);

protected:
    QString reportTitle() const override;
    std::unique_ptr<ReportEngine> createEngine() override;
};
