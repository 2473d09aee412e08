#pragma once

#include <optional>
#include <vector>

#include "payments/turnoverdays.h"
#include "platform/ui/windowprocedure.h"

class QCheckBox;
class QChartView;
class QComboBox;
class QPushButton;
class QSpinBox;

// "Обороты по документам за месяц": the day sums of the wired documents of
// a month as a bar chart, beside a second month when asked, with its print
// and its saving as a picture.
class Diagramm final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Diagramm(const ProcedureCall &call, QWidget *parent = nullptr);

    QComboBox *monthList(int period) const { return period == 1 ? m_month1 : m_month2; }
    QSpinBox *yearField(int period) const { return period == 1 ? m_year1 : m_year2; }
    QCheckBox *secondBox() const { return m_second; }
    QPushButton *printButton() const { return m_print; }
    QChartView *chartView() const { return m_view; }
    const std::vector<TurnoverDay> &days() const { return m_days; }

    // "Запрос" (tests call it as a click does).
    void calculate();
    void print();
    // The chart as a picture: "png", "svg" or "pdf", written whole.
    Result<void> saveChart(const QString &fileName, const QString &kind) const;

protected:
    bool setUp() override;

private:
    void draw();
    void secondToggled();
    void chartMenu(const QPoint &pos);

    QComboBox *m_month1 = nullptr;
    QComboBox *m_month2 = nullptr;
    QSpinBox *m_year1 = nullptr;
    QSpinBox *m_year2 = nullptr;
    QCheckBox *m_second = nullptr;
    QPushButton *m_calc = nullptr;
    QPushButton *m_print = nullptr;
    QChartView *m_view = nullptr;
    std::vector<TurnoverDay> m_days;
    TurnoverMonth m_first;
    std::optional<TurnoverMonth> m_secondMonth;
};
