#pragma once

#include <functional>

#include "core/rarchive.h"
#include "platform/ui/windowprocedure.h"

class QLineEdit;
class QPushButton;

// Asks for the view password of a protected archive entry: one attempt, the
// typed text trimmed and compared case-sensitively. The answer (a bool) is
// Completed with true only for the right password; any other close answers
// false. An unprotected entry answers true without a window.
class CheckParol final : public WindowProcedure
{
    Q_OBJECT

public:
    using Answer = std::function<void(bool)>;

    // Opens the prompt over `caller` for `entry` (its payload) and calls
    // `answer` once.
    static void ask(WindowProcedure *caller, const RArchive &entry, Answer answer);
    static WindowProcedure *create(const ProcedureCall &call);

    explicit CheckParol(const ProcedureCall &call, QWidget *parent = nullptr);

    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }

    void confirm();

protected:
    bool setUp() override;
    void tearDown() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    RArchive m_entry;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_checking = false;
};
