#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>

#include "platform/daynumber.h"
#include "platform/picture.h"

// A date entry as dd.mm.yyyy over a day number: Up and Down (and the mouse
// wheel) step one day, typed text is read when the field is left or Enter is
// pressed (any separators, or the bare digits), a date outside the range is
// brought into it, and the keypad's decimal key types ".". A day 0 shows
// an empty field when blankForZero is set.
class DateSpinBox final : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit DateSpinBox(QWidget *parent = nullptr);

    // The date shown; text typed and not yet taken is read first.
    DayNumber date();
    void setDate(DayNumber date);
    void setRange(DayNumber first, DayNumber last);
    DayNumber minimumDate() const { return m_min; }
    DayNumber maximumDate() const { return m_max; }
    void setBlankForZero(bool on);
    // The text field itself.
    QLineEdit *editor() const { return lineEdit(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    void dateChanged(DayNumber date);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeText();
    void show();
    DayNumber bounded(DayNumber date) const;

    Picture m_picture;
    DayNumber m_date = 0;
    DayNumber m_min = 1;
    DayNumber m_max = 2958464;
    bool m_blankForZero = false;
};
