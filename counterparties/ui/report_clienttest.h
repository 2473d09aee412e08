#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/ui/reportwindow.h"
#include "counterparties/clienttestscan.h"
#include "counterparties/vatpayercheck.h"

class DateSpinBox;
class QCheckBox;
class QPushButton;

// "Report_ClientTest": the register of counterparties whose requisites have
// errors, over the counterparty list's tab and group (the two parameters).
// After the output dialog its window holds the options and waits for
// "Создать" (then "Пауза" and "Продолжить"). The test itself — the
// directory read, the bank checks and, when asked, one request to the tax
// service per counterparty — runs on a worker thread, so no window waits
// for the service; the report then prints what it found. When nothing is
// found the closing message says so.
class Report_ClientTest final : public ReportWindow
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "Report_ClientTest";

    enum class Stage { AskingOutput, Ready, Checking, Printing, NoRecords };

    explicit Report_ClientTest(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Report_ClientTest() override;

    static WindowProcedure *create(const ProcedureCall &call);

    Stage stage() const;
    // LOC:TITLE, once "Создать" was pressed.
    const QString &title() const { return m_title; }
    // The time-outs of the tax service's requests; set before "Создать".
    FnsRequestOptions &requestOptions() { return m_requestOptions; }

    QPushButton *startButton() const { return pauseButton(); }
    QCheckBox *duplicatesBox() const { return m_duplicates; }
    QCheckBox *fnsBox() const { return m_fns; }
    DateSpinBox *dateField() const { return m_date; }

Q_SIGNALS:
    // The worker has finished the test (before the report prints).
    void checkFinished();

protected:
    QString reportTitle() const override;
    QString progressCaption() const override;
    QString progressText() const override;
    void addOptions(QVBoxLayout *layout) override;
    void beginReport() override;
    void pauseChanged(bool paused) override;
    std::unique_ptr<ReportEngine> createEngine() override;
    void tearDown() override;

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool paused = false;
        std::atomic_bool cancel{false};
    };

    void showCheckProgress(qint64 checked, qint64 found);
    void checkDone(const Result<ClientTestOutcome> &result);
    void stopWorker();

    QString m_par1;
    QString m_par2;
    FnsRequestOptions m_requestOptions;
    QString m_title;
    bool m_checking = false;
    bool m_printing = false;
    QList<ClientTestFinding> m_findings;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    // The test ran to its end: the closing message depends on what it found.
    bool m_checkCompleted = false;
    qsizetype m_found = 0;
    bool m_bikDirectoryFilled = false;

    QCheckBox *m_duplicates = nullptr;
    QCheckBox *m_fns = nullptr;
    DateSpinBox *m_date = nullptr;
    QPushButton *m_calendar = nullptr;
};
