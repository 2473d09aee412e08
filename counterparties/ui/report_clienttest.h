#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/reportoutputsettings.h"
#include "core/setup.h"
#include "counterparties/clienttestscan.h"
#include "counterparties/vatpayercheck.h"
#include "platform/ui/windowprocedure.h"

class ClientTestReport;
class DateSpinBox;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "Report_ClientTest": the register of counterparties whose requisites have
// errors, over the counterparty list's tab and group (the two parameters).
// After the output dialog its window holds the options and waits for
// "Создать" (then "Пауза" and "Продолжить"). The test itself — the
// directory read, the bank checks and, when asked, one request to the tax
// service per counterparty — runs on a worker thread, so no window waits
// for the service; the report then prints what it found. When nothing is
// found the closing message says so.
class Report_ClientTest final : public WindowProcedure
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "Report_ClientTest";

    enum class Stage { AskingOutput, Ready, Checking, Printing, NoRecords };

    explicit Report_ClientTest(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Report_ClientTest() override;

    static WindowProcedure *create(const ProcedureCall &call);

    Stage stage() const { return m_stage; }
    bool isPaused() const { return m_paused; }
    // LOC:TITLE, once "Создать" was pressed.
    const QString &title() const { return m_title; }
    ReportOutputSettings &eset() { return m_eset; }
    // The time-outs of the tax service's requests; set before "Создать".
    FnsRequestOptions &requestOptions() { return m_requestOptions; }

    QPushButton *startButton() const { return m_start; }
    QPushButton *cancelButton() const { return m_cancel; }
    QCheckBox *duplicatesBox() const { return m_duplicates; }
    QCheckBox *fnsBox() const { return m_fns; }
    DateSpinBox *dateField() const { return m_date; }
    QLabel *progressLabel() const { return m_progress; }

Q_SIGNALS:
    // The worker has finished the test (before the report prints).
    void checkFinished();

protected:
    bool setUp() override;
    void tearDown() override;

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool paused = false;
        std::atomic_bool cancel{false};
    };

    void askOutput();
    void startOrPause();
    void beginCheck();
    void setPaused(bool paused);
    void showCheckProgress(qint64 checked, qint64 found);
    void checkDone(const Result<ClientTestOutcome> &result);
    void printFindings(QList<ClientTestFinding> findings);
    void cancelRun();
    void stopWorker();

    QString m_par1;
    QString m_par2;
    SetUp m_setUp;
    ReportOutputSettings m_eset;
    FnsRequestOptions m_requestOptions;
    QString m_title;
    Stage m_stage = Stage::AskingOutput;
    bool m_paused = false;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<ClientTestReport> m_engine;
    // The test ran to its end: the closing message depends on what it found.
    bool m_checkCompleted = false;
    qsizetype m_found = 0;
    bool m_bikDirectoryFilled = false;

    QLabel *m_name = nullptr;
    QLabel *m_progress = nullptr;
    QProgressBar *m_bar = nullptr;
    QCheckBox *m_duplicates = nullptr;
    QCheckBox *m_fns = nullptr;
    DateSpinBox *m_date = nullptr;
    QPushButton *m_calendar = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;
};
