#pragma once

#include "platform/ui/windowprocedure.h"

class QFrame;
class QPushButton;

// The marker dialog "Выбор маркера": 35 colour buttons and one that clears.
// The caller hands the present marker (an int) as the payload; the answer is
// 1 with the chosen marker (0 for clear) as an int, or 2 when cancelled.
class AskColor final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit AskColor(const ProcedureCall &call, QWidget *parent = nullptr);

    QPushButton *markerButton(int marker) const;
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    bool setUp() override;

private:
    QPushButton *m_buttons[36] = {};
    QPushButton *m_cancel = nullptr;
};

// Paints a colour box in a marker's colour (none for 0) with a grey frame
// and shows it.
void SetMarkerColors(QFrame *box, int marker);
