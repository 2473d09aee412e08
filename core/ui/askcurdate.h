#pragma once

#include "platform/daynumber.h"
#include "platform/ui/windowprocedure.h"

class DateSpinBox;
class QPushButton;
class QRadioButton;

// Fixes or releases the working date. "Текущую дату компьютера" follows the
// computer's date; "Фиксированную дату" fixes the date in the spin (today's
// date fixed counts as following the computer, so it still changes at
// midnight). The spin ends at 01.01.2090, the last date the working date
// keeps.
class AskCurDate final : public WindowProcedure
{
    Q_OBJECT

public:
    static constexpr DayNumber FirstDate = 70000;   // 23.08.1992

    explicit AskCurDate(const ProcedureCall &call, QWidget *parent = nullptr);

    QRadioButton *computerDateRadio() const { return m_computer; }
    QRadioButton *fixedDateRadio() const { return m_fixed; }
    DateSpinBox *dateSpin() const { return m_date; }
    QPushButton *calendarButton() const { return m_calendar; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void accept();

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFlag();
    void pickDate();

    QRadioButton *m_computer = nullptr;
    QRadioButton *m_fixed = nullptr;
    DateSpinBox *m_date = nullptr;
    QPushButton *m_calendar = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
