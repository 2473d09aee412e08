#pragma once

#include "core/vesk.h"
#include "platform/table.h"
#include "platform/ui/windowprocedure.h"

class QLineEdit;
class QPushButton;

// "Изменить прохождение банка ?": the statement date of one document. The
// caller hands the document as a TableRow<Vesk>. An unwired document is
// wired with the date entered (the working date at first); a wired one shows
// its date, disabled, and "Да" removes the mark. The answer is 1 with the
// document as stored now when its wiring changed (the caller refreshes its
// list), else 2.
class AskVesk final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit AskVesk(const ProcedureCall &call, QWidget *parent = nullptr);

    QLineEdit *dateField() const { return m_date; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }
    QPushButton *calendarButton() const { return m_calendar; }

    // "Да" and "Нет" (tests call them as a click does).
    void accept();
    void reject();

protected:
    bool setUp() override;

private:
    TableRow<Vesk> m_row;
    QLineEdit *m_date = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    QPushButton *m_calendar = nullptr;
};
