#pragma once

#include "core/setup.h"
#include "core/ui/reportwindow.h"

// "Report_Vesk": payment orders on form 0401060. Parameters:
//   1. the range: empty to print one document, or 20 characters holding the
//      first and the last document date as day numbers, each in decimal,
//      left-aligned and padded with blanks to 10 characters;
//   2. the unique number VES:NUMBER of the one document (used when the range
//      is empty).
// The payment orders keep a printer of their own (the value LentaPrinter2):
// it is proposed in the output dialog and the choice made there is kept for
// the next payment order. Other reports keep their own printer.
class Report_Vesk final : public ReportWindow
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "Report_Vesk";

    explicit Report_Vesk(const ProcedureCall &call, QWidget *parent = nullptr);

    static WindowProcedure *create(const ProcedureCall &call);

    // The range parameter for a period print.
    static QString rangeParameter(DayNumber first, DayNumber last);
    // The first and last date of a range parameter; false when it is empty
    // or does not hold two dates.
    static bool parseRange(const QString &range, DayNumber &first, DayNumber &last);

    // The remembered printer of the payment orders.
    static QString savedPrinter();
    static void savePrinter(const QString &name);
    // The printer the output dialog proposes: the remembered one when the
    // system has a queue of that name, else the default printer (empty).
    // `missing` is set when a remembered name has no queue.
    static QString proposedPrinter(const QString &saved, const QStringList &queues, bool *missing = nullptr);

protected:
    QString reportTitle() const override;
    bool withPeriod() const override { return m_withRange; }
    std::unique_ptr<ReportEngine> createEngine() override;
    SetUp settingVariant() const override { return m_setUp; }
    bool setUp() override;

private:
    bool m_withRange = false;
    qint32 m_document = 0;
    SetUp m_setUp;
};
