#pragma once

#include <atomic>
#include <memory>

#include "output/updatecheck.h"
#include "platform/result.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "AskUpdate": the update check and the installer download.
//
// Parameters: the interactive switch ("1" from the menu and the toolbar:
// every failure and the up-to-date answer are said; "0" from the welcome
// window: silent unless a newer version exists), then the running version's
// release date as a day number.
//
// The check runs on a worker before any window opens (startUpdateCheck);
// only when a newer version is published does the window open, with the
// published UpdateInfo as its payload. Nothing is downloaded before the user
// agrees, and nothing downloaded is saved or started before its signature
// verified against the program's public key.
class AskUpdate final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit AskUpdate(const ProcedureCall &call, QWidget *parent = nullptr);
    ~AskUpdate() override;

    bool interactive() const;
    DayNumber runningDate() const;
    const UpdateInfo &info() const { return m_info; }
    // 1: download to a file the user names; 2: download and install.
    int operation() const;
    bool installOffered() const;
    QString shownDate(int which) const;

    // "Да" with the target already chosen (the save dialog's answer, or the
    // temporary file of an installation).
    void downloadTo(const QString &target, int operation);
    bool downloading() const { return m_cancel != nullptr; }

    // The caption of both dates: "05.03.2026 г.".
    static QString dateText(DayNumber day);

protected:
    bool setUp() override;
    void tearDown() override;

private:
    void accept();
    void cancelOrClose();
    void finishDownload(const QString &target, int operation, const QString &part, const Result<void> &outcome);

    UpdateInfo m_info;
    QLabel *m_running = nullptr;
    QLabel *m_published = nullptr;
    QRadioButton *m_saveOnly = nullptr;
    QRadioButton *m_install = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

// Starts the check on a worker for the starter's parameters; the window
// opens through the launcher when a newer version is published.
void startUpdateCheck(const QStringList &params);
