#pragma once

#include "core/ui/reportwindow.h"

// "Report_AllClient": the register of counterparties ("Реестр
// контрагентов") of the counterparty list's tab and group, given as the two
// parameters.
class Report_AllClient final : public ReportWindow
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "Report_AllClient";

    explicit Report_AllClient(const ProcedureCall &call, QWidget *parent = nullptr);

    static WindowProcedure *create(const ProcedureCall &call);

protected:
    QString reportTitle() const override;
    std::unique_ptr<ReportEngine> createEngine() override;
};
