#pragma once

#include "platform/ui/windowprocedure.h"

class QPushButton;

// The mark dialog: four marks, invert and remove, for the current record (or
// the records chosen in a list). Text parameters: the count of records (0
// for the current one only) and the present mark. The answer is 1 with the
// choice 1..6 as an int, or 2 (choice 0) when closed without one:
// 1..4 mark := n, 5 mark := 1 when it was 0 else 0, 6 mark := 0.
class SelectMark final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit SelectMark(const ProcedureCall &call, QWidget *parent = nullptr);

    QPushButton *choiceButton(int choice) const;
    // The mark a choice gives a record that holds `mark`.
    static int applyChoice(int choice, int mark);

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_buttons[6] = {};
};
