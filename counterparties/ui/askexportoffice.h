#pragma once

#include "platform/ui/windowprocedure.h"

class QLineEdit;
class QPushButton;

// Asks where the export file for the other program goes (by default the
// working date's "yyyy-mm-dd.qvo" in the user's documents folder) and
// starts ExportOffice with the name and the number it was given.
class AskExportOffice final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit AskExportOffice(const ProcedureCall &call, QWidget *parent = nullptr);

    QLineEdit *fileEdit() const { return m_file; }
    QPushButton *lookupButton() const { return m_lookup; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Answers the save dialog without showing it (tests).
    void setChosenFile(const QString &fileName) { m_chosen = fileName; }

    void accept();
    void lookupFile();

protected:
    bool setUp() override;

private:
    QLineEdit *m_file = nullptr;
    QPushButton *m_lookup = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_number;
    QString m_chosen;
};
