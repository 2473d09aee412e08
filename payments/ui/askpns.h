#pragma once

#include "payments/taxperiod.h"
#include "platform/ui/windowprocedure.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The tax period dialog "Выбрать показатель налогового периода ?": builds
// the indicator CC.NN.YYYY from a period kind, its month, quarter or
// half-year and a year, opening on what the caller's indicator says (or on
// the document date). The payload is an AskPNS::Input; the answer is
// Completed with the new indicator (a QString without blanks around it), or
// Cancelled, and the caller's indicator stays as it was.
class AskPNS final : public WindowProcedure
{
    Q_OBJECT

public:
    struct Input
    {
        DayNumber date = 0;   // the document date
        QString indicator;    // field 107 as it stands
    };

    explicit AskPNS(const ProcedureCall &call, QWidget *parent = nullptr);

    TaxPeriodValues values() const;
    QString result() const;
    QRadioButton *kindRadio(int kind) const;
    QComboBox *monthList() const { return m_month; }
    QComboBox *quarterList() const { return m_quarter; }
    QComboBox *halfYearList() const { return m_half; }
    QSpinBox *yearSpin() const { return m_year; }
    QLineEdit *resultField() const { return m_result; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void accept();

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();

    Input m_input;
    QButtonGroup *m_kinds = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_quarter = nullptr;
    QComboBox *m_half = nullptr;
    QSpinBox *m_year = nullptr;
    QLineEdit *m_result = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
