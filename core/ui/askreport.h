#pragma once

#include <functional>
#include <memory>

#include <QDialog>
#include <QPointer>

#include "core/askreportmodel.h"
#include "platform/ui/procedurecall.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabBar;
class WindowProcedure;

// "Создать отчет ?": where the report goes, the printer, copies and
// collation, the report font and, for reports that have one, the period.
// It runs without blocking other windows: open it with `ask` and go on in
// the callback (result 0 on OK, 1 otherwise). Without a setting variant
// it loads the current one itself through the resources of the window
// procedure it opens over. The calendar buttons and "Выбор периода" open
// the pickers "SelectDate" and "AskPeriod" when the program has them.
class AskReport final : public QDialog
{
    Q_OBJECT

public:
    using Done = std::function<void(int result, DayNumber periodStart, DayNumber periodEnd)>;

    AskReport(ReportOutputSettings &eset, const SetUp &setUp, const QString &title, bool withPeriod,
              DayNumber periodStart, DayNumber periodEnd, QWidget *parent = nullptr);
    AskReport(ReportOutputSettings &eset, const QString &title, bool withPeriod, DayNumber periodStart,
              DayNumber periodEnd, QWidget *parent = nullptr);
    ~AskReport() override;

    // Opens the dialog window-modal on `parent` and deletes it when it closes.
    static AskReport *ask(ReportOutputSettings &eset, const SetUp &setUp, const QString &title, bool withPeriod,
                          DayNumber periodStart, DayNumber periodEnd, QWidget *parent, Done done);
    static AskReport *ask(ReportOutputSettings &eset, const QString &title, bool withPeriod, DayNumber periodStart,
                          DayNumber periodEnd, QWidget *parent, Done done);

    // The current setting variant (LoadCurrentSetup) through the resources
    // of the window procedure that is `widget` or holds it; a cleared
    // variant when there is none.
    static SetUp currentSetUp(const QWidget *widget);

    AskReportModel &model() { return *m_model; }
    QTabBar *tabs() const { return m_tabs; }
    QSpinBox *copiesField() const { return m_copies; }
    QCheckBox *collateBox() const { return m_collate; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *targetLabel() const { return m_target; }
    QDateEdit *startField() const { return m_start; }
    QDateEdit *endField() const { return m_end; }
    QPushButton *periodButton() const { return m_period; }
    QPushButton *startCalendarButton() const { return m_startCalendar; }
    QPushButton *endCalendarButton() const { return m_endCalendar; }
    // The picker open over the dialog, if any.
    WindowProcedure *picker() const { return m_picker; }

    void accept() override;
    void done(int result) override;

    // The printer's state as a status word of the status table.
    static qint32 printerStatusWord(const QString &printerName);

private:
    void showPrinter();
    void showCollate();
    void showFont();
    void showPeriod();
    void choosePrinter();
    void chooseFont();
    void choosePeriod();
    void chooseDate(bool start);
    void openPicker(ProcedureCall call);

    std::unique_ptr<AskReportModel> m_model;
    QTabBar *m_tabs = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_printerImage = nullptr;
    QLabel *m_font = nullptr;
    QLabel *m_target = nullptr;
    QSpinBox *m_copies = nullptr;
    QCheckBox *m_collate = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QPushButton *m_period = nullptr;
    QPushButton *m_startCalendar = nullptr;
    QPushButton *m_endCalendar = nullptr;
    QWidget *m_body = nullptr;
    QPointer<WindowProcedure> m_picker;
    bool m_updating = false;
};
