#pragma once

#include <memory>

#include "core/reportengine.h"
#include "core/reportoutputsettings.h"
#include "core/setup.h"
#include "platform/daynumber.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The window of a report procedure: it asks for the output first, then runs
// the report's engine with a progress bar and "Отменить", shows the pages
// in the preview or sends them to the chosen output, and closes when all is
// done. A report derives from it and makes its engine:
//
//   class Report_Example final : public ReportWindow {
//   protected:
//       QString reportTitle() const override { return u"Пример"_s; }
//       std::unique_ptr<ReportEngine> createEngine() override { ... }
//   };
class ReportWindow : public WindowProcedure
{
    Q_OBJECT

public:
    explicit ReportWindow(const ProcedureCall &call, QWidget *parent = nullptr);
    ~ReportWindow() override;

    ReportEngine *engine() const { return m_engine.get(); }
    ReportOutputSettings &eset() { return m_eset; }
    DayNumber periodStart() const { return m_periodStart; }
    DayNumber periodEnd() const { return m_periodEnd; }

protected:
    virtual QString reportTitle() const = 0;
    // Made after the output dialog's OK; its ESET is then the dialog's.
    virtual std::unique_ptr<ReportEngine> createEngine() = 0;
    virtual bool withPeriod() const { return false; }
    // The current setting variant (copies, line thickness, office suite).
    virtual SetUp settingVariant() const { return SetUp{}; }
    void setPeriod(DayNumber start, DayNumber end)
    {
        m_periodStart = start;
        m_periodEnd = end;
    }

    bool setUp() override;
    void tearDown() override;

private:
    void askOutput();
    void startReport();
    void showProgress(qint64 read, qint64 expected);

    ReportOutputSettings m_eset;
    std::unique_ptr<ReportEngine> m_engine;
    DayNumber m_periodStart = 0;
    DayNumber m_periodEnd = 0;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
};
