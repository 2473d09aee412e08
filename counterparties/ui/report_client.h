#pragma once

#include "core/ui/reportwindow.h"

// "Report_Client": the card of one counterparty, its number the parameter.
// The report's e-mail goes to the counterparty's address by default.
class Report_Client final : public ReportWindow
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "Report_Client";

    explicit Report_Client(const ProcedureCall &call, QWidget *parent = nullptr);

    static WindowProcedure *create(const ProcedureCall &call);

protected:
    QString reportTitle() const override;
    std::unique_ptr<ReportEngine> createEngine() override;
};
