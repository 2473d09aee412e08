#pragma once

#include "core/perioddaycounts.h"
#include "platform/ui/windowprocedure.h"

class DateSpinBox;
class QLabel;
class QPushButton;

// Counts the days of a period: all days, each weekday, and the working and
// rest days of a five-day and a six-day week. Text parameters: the start and
// the end as day numbers. From the menu both are empty: the window then
// starts with the week that ends on the working date and opens only once;
// with a period given several may be open and the period button is hidden.
// The start never stands after the end.
class AskCalcInterval final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit AskCalcInterval(const ProcedureCall &call, QWidget *parent = nullptr);

    DateSpinBox *startSpin() const { return m_start; }
    DateSpinBox *endSpin() const { return m_end; }
    QPushButton *button(const QString &id) const;
    QLabel *totalText() const { return m_total; }
    // Monday 1 .. Sunday 7.
    QLabel *weekdayCount(int weekday) const;
    QLabel *fiveDayWork() const { return m_fiveWork; }
    QLabel *fiveDayRest() const { return m_fiveRest; }
    QLabel *sixDayWork() const { return m_sixWork; }
    QLabel *sixDayRest() const { return m_sixRest; }
    const PeriodDayCounts &counts() const { return m_counts; }

    void setPeriod(DayNumber start, DayNumber end);

protected:
    bool setUp() override;

private:
    void startChanged();
    void endChanged();
    void recount();
    void pickDate(DateSpinBox *spin, bool isStart);
    void pickPeriod();

    bool m_fromMenu = false;
    DayNumber m_givenStart = 0;
    DayNumber m_givenEnd = 0;
    bool m_adjusting = false;
    PeriodDayCounts m_counts;
    DateSpinBox *m_start = nullptr;
    DateSpinBox *m_end = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_weekdays[7] = {};
    QLabel *m_fiveWork = nullptr;
    QLabel *m_fiveRest = nullptr;
    QLabel *m_sixWork = nullptr;
    QLabel *m_sixRest = nullptr;
    QList<QPushButton *> m_buttons;
};
