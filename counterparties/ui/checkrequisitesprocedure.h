#pragma once

#include <atomic>
#include <memory>

#include "counterparties/vatpayercheck.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QProgressBar;
class QPushButton;

// "CheckRequisites": the requisites check of one counterparty followed by
// the tax service's VAT-payer check. Started by name with the two
// fixed-width texts (requisitesCheckCounterpartyText and
// requisitesCheckBankText). The local check of the bank requisites may ask
// whether to go on; the request then runs on a worker thread behind this
// small progress window with "Отменить", so no window waits for the
// service. Its outcome is shown in message boxes; the answer box's "ФНС"
// and "ФССП" open the public pages.
class CheckRequisitesProcedure final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit CheckRequisitesProcedure(const ProcedureCall &call, QWidget *parent = nullptr);
    ~CheckRequisitesProcedure() override;

    // The time-outs of the request; set before the check starts (it starts
    // once the window is on the screen).
    FnsRequestOptions &options() { return m_options; }
    bool isRequestRunning() const { return m_running; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The outcome, once the worker answered.
    const FnsStatusResult &result() const { return m_result; }

    // Asks the worker to stop; the window closes without the outcome boxes.
    void cancelRequest();

Q_SIGNALS:
    void checkFinished();

protected:
    bool setUp() override;
    bool confirmClose() override;

private:
    struct Shared
    {
        std::atomic_bool cancel{false};
    };

    void begin();
    void workerDone(const FnsStatusResult &result);

    QString m_counterpartyText;
    QString m_bankText;
    FnsRequestOptions m_options;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    FnsStatusResult m_result;
    bool m_running = false;
    bool m_userCancelled = false;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
};
