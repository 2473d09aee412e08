#pragma once

#include <array>

#include "output/banknotecount.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QPushButton;
class QSpinBox;

// "Calc_Banknot", the cash counter "Счетчик банкнот": a count for each of the
// fifteen denominations, the sum of each row and the total, worked out as
// the counts change. "Печать" hands the counts to "Report_Banknot"; nothing
// is stored.
class Calc_Banknot final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Calc_Banknot(const ProcedureCall &call, QWidget *parent = nullptr);

    QSpinBox *countField(int row) const { return m_counts[row]; }
    QLabel *sumLabel(int row) const { return m_sums[row]; }
    QLabel *totalLabel() const { return m_total; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *printButton() const { return m_print; }
    BanknoteCount::Counts counts() const;

    static QString sumText(qint64 kopecks);
    static QString totalText(qint64 kopecks);

protected:
    bool setUp() override;

private:
    void refresh();
    void reset();
    void print();

    std::array<QSpinBox *, BanknoteCount::Rows> m_counts{};
    std::array<QLabel *, BanknoteCount::Rows> m_sums{};
    QLabel *m_total = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_print = nullptr;
};
