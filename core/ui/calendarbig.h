#pragma once

#include "platform/daynumber.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QPushButton;

// The big step-by-step calendar: day, month and year each with a button up,
// a big button showing the value and a button down. The payload is the
// caller's date; the answer is Completed with the date (a DayNumber) on
// "Да", Cancelled otherwise. The date stays between 01.01.1900 and
// 01.01.2100: a step out of that range, or a date of 0, gives today.
class CalendarBig final : public WindowProcedure
{
    Q_OBJECT

public:
    enum Part { Day, Month, Year };

    explicit CalendarBig(const ProcedureCall &call, QWidget *parent = nullptr);

    DayNumber date() const { return m_date; }
    void setDate(DayNumber date);
    // One day, month or year up (+1) or down (-1).
    void step(Part part, int direction);
    // The big button: that part becomes the same part of today.
    void takeTodayPart(Part part);

    QPushButton *button(const QString &id) const;
    QLabel *weekDayLabel() const { return m_weekDay; }
    QLabel *dateLabel() const { return m_dateText; }

    // "09"  мая  2009 г. with the quotes and two blanks between the parts.
    static QString dateText(DayNumber date);

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void show();

    DayNumber m_date = 0;
    QLabel *m_weekDay = nullptr;
    QLabel *m_dateText = nullptr;
    QPushButton *m_dayButton = nullptr;
    QPushButton *m_monthButton = nullptr;
    QPushButton *m_yearButton = nullptr;
    QList<QPushButton *> m_buttons;
};
