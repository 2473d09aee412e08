#pragma once

#include "output/mailparams.h"
#include "platform/ui/windowprocedure.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "SendEMail": one message with at most one attached file. Parameters: the
// recipient, the subject and the message text (the frame passes the support
// address, its subject and an empty text); a MailParams payload, when given,
// is the starting message instead. Several may be open; each keeps its place
// under "SendEMail". "Да" checks the fields, sends behind a wait window and
// closes after a successful send; a failure keeps the window and its entries.
class SendEMail final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit SendEMail(const ProcedureCall &call, QWidget *parent = nullptr);

    QLineEdit *fromField() const { return m_from; }
    QLineEdit *toField() const { return m_to; }
    QLineEdit *copyField() const { return m_copy; }
    QLineEdit *subjectField() const { return m_subject; }
    QLineEdit *fileField() const { return m_file; }
    QPlainTextEdit *textField() const { return m_text; }
    QPushButton *fileButton() const { return m_loadFile; }
    QPushButton *okButton() const { return m_ok; }
    bool sending() const { return m_sending; }

    // "Да".
    void accept();
    // The file dialog's answer: a chosen file replaces the field; an empty
    // one (cancelled) keeps it.
    void fileChosen(const QString &fileName);

protected:
    bool setUp() override;
    // Not while a send runs.
    bool confirmClose() override;

private:
    void chooseFile();

    MailParams m_params;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_copy = nullptr;
    QLineEdit *m_subject = nullptr;
    QLineEdit *m_file = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_loadFile = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_sending = false;
};
