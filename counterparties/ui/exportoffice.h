#pragma once

#include <atomic>

#include "platform/messagebox.h"
#include "platform/ui/windowprocedure.h"

class QProgressBar;
class QPushButton;
class QThread;

// Writes the export file for the other program (parameters: the file name
// and the number for its header) on a worker thread behind a progress
// window, then shows what failed, if anything, and closes.
class ExportOffice final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit ExportOffice(const ProcedureCall &call, QWidget *parent = nullptr);
    ~ExportOffice() override;

    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isWorking() const { return m_thread != nullptr; }

protected:
    bool setUp() override;
    void tearDown() override;
    bool confirmClose() override;

private:
    void done(bool written, const QList<MessageRequest> &boxes);

    QString m_fileName;
    qint32 m_number = 0;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QThread *m_thread = nullptr;
    std::atomic_bool m_stop{false};
};
