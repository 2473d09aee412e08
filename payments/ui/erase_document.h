#pragma once

#include "payments/erasedocuments.h"
#include "platform/ui/windowprocedure.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Выполнить очистку платежных документов ?": removes the documents of a
// range of dates for good, after the user typed the code it shows and
// agreed to the warning. The deletion runs on a worker thread in one
// transaction; the bar counts the documents deleted.
class Erase_Document final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Erase_Document(const ProcedureCall &call, QWidget *parent = nullptr);

    QLineEdit *dateField(int which) const { return which == 1 ? m_date1 : m_date2; }
    QLineEdit *codeField() const { return m_code; }
    QCheckBox *unwiredBox() const { return m_unwired; }
    QProgressBar *progressBar() const { return m_bar; }
    bool isErasing() const { return m_erasing; }

    // "Да" and "Нет" (tests call them as a click does).
    void accept();
    void reject();

    // A hook before each deletion (tests inject a failure with it).
    void setBeforeDelete(EraseDocuments::BeforeDelete hook) { m_beforeDelete = std::move(hook); }

protected:
    bool setUp() override;
    bool confirmClose() override { return !m_erasing; }

private:
    QPushButton *calendarFor(QLineEdit *field);
    void done(const EraseDocuments::Result &result);

    QString m_codeText;
    QLineEdit *m_date1 = nullptr;
    QLineEdit *m_date2 = nullptr;
    QLineEdit *m_code = nullptr;
    QCheckBox *m_unwired = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    bool m_erasing = false;
    EraseDocuments::BeforeDelete m_beforeDelete;
};
