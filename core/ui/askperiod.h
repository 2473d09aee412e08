#pragma once

#include <utility>

#include "core/periodchoice.h"
#include "platform/ui/windowprocedure.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Picks a reporting period with one click and remembers the choice. The
// payload (a pair of DayNumber, start and end) is not used; the answer is
// Completed with the chosen pair, or Cancelled with the caller's dates left
// as they were.
class AskPeriod final : public WindowProcedure
{
    Q_OBJECT

public:
    using Period = std::pair<DayNumber, DayNumber>;

    explicit AskPeriod(const ProcedureCall &call, QWidget *parent = nullptr);

    PeriodChoice choice() const;
    Period period() const;
    QRadioButton *kindRadio(int kind) const;
    QComboBox *monthList() const { return m_month; }
    QComboBox *quarterList() const { return m_quarter; }
    QSpinBox *yearSpin() const { return m_year; }
    QLabel *daysText() const { return m_days; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *statButton() const { return m_stat; }

    void accept();

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void recompute();

    DayNumber m_workDate = 0;
    QButtonGroup *m_kinds = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_quarter = nullptr;
    QSpinBox *m_year = nullptr;
    QLabel *m_yearLabel = nullptr;
    QLabel *m_days = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_stat = nullptr;
};
