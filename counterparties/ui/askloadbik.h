#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>

#include "counterparties/ui/bikloaddialog.h"
#include "platform/daynumber.h"
#include "platform/errormanager.h"
#include "platform/ui/fontscaling.h"

class QPushButton;
class QTabWidget;

// Asks where the BIK directory comes from (the public site or a file) and
// runs the load. It does not wait: `done` receives the directory date of a
// load that was written and committed, or 0 when nothing was loaded
// (cancelled, failed or refused), after the load's messages were shown.
class AskLoadBIK final : public QDialog
{
    Q_OBJECT

public:
    using Done = std::function<void(DayNumber date)>;

    // Opens the dialog over `parent`; it deletes itself when it closes.
    static AskLoadBIK *start(QWidget *parent, Done done);

    AskLoadBIK(Done done, QWidget *parent = nullptr);
    ~AskLoadBIK() override;

    QTabWidget *sheet() const { return m_sheet; }
    // The load running, if any.
    BikLoadDialog *loadDialog() const { return m_load; }

    // The choice of OK with the file tab: a file given here is taken without
    // asking (tests); empty asks the user.
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // "Нет", Esc and closing: nothing is loaded (the answer is 0).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void accepted();
    void finish(DayNumber date);

    ErrorManager::ProcedureScope m_procedure{QStringLiteral("AskLoadBIK")};
    Done m_done;
    QTabWidget *m_sheet = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPointer<BikLoadDialog> m_load;
    QString m_fileName;
    AnyFontClass m_font;
    bool m_finished = false;
};
