#pragma once

#include <atomic>
#include <functional>

#include "counterparties/clientsheetfile.h"
#include "counterparties/clientsheetimport.h"
#include "platform/ui/windowprocedure.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

// The window that exchanges the counterparty directory with a spreadsheet:
// it writes the template (the header row) or the whole directory, or adds
// counterparties from a file. The program reads and writes the file itself
// (XLSX, ODS; XLS and DBF through LibreOffice); the saved or viewed file
// opens in the desktop's program. The work runs on a worker thread; the
// window closes after any operation.
//
// Ask_XLS and Ask_ODS are its two faces: they differ in their texts, their
// default file and the masks of the file dialog.
class ClientSheetWindow : public WindowProcedure
{
    Q_OBJECT

public:
    enum Operation { Template = 1, ExportAll = 2, Import = 3 };

    ~ClientSheetWindow() override;

    QLineEdit *fileEdit() const { return m_file; }
    QPushButton *lookupButton() const { return m_lookup; }
    QPushButton *viewButton() const { return m_view; }
    QRadioButton *operationButton(int operation) const;
    QCheckBox *duplicatesCheck() const { return m_duplicates; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isWorking() const { return m_thread != nullptr; }

    // Opens a file in the desktop's program (ShellOpen; tests record it).
    using Opener = std::function<void(const QString &fileName)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    // Answers the file dialog without showing it (tests).
    void setChosenFile(const QString &fileName) { m_chosen = fileName; }
    // The lock time-out of the import's write (tests shorten it).
    void setLockTimeout(int seconds) { m_lockTimeout = seconds; }

    void runOperation();
    void viewFile();
    void lookupFile();

signals:
    // The worker ended and its messages were shown.
    void workFinished();

protected:
    struct Face
    {
        QString procedure;
        QString defaultFile;      // in the user's documents folder
        QString prompt;
        QString formatName;       // "XLS" or "ODS" in the option texts
        QString viewTip;
        QString windowIcon;
        QString helpTopic;
        QString fileMasks;        // the file dialog's masks
        QString preferredMask;
        QString openFailedText;
        ClientSheetFile::Format fallback;
    };
    ClientSheetWindow(const ProcedureCall &call, Face face, QWidget *parent);

    bool setUp() override;
    void tearDown() override;
    bool confirmClose() override;

private:
    QString fileName() const;
    void operationChanged();
    void startExport(bool withRecords);
    void startImport();
    void startWorker(std::function<void()> work);
    void workerDone(const QList<MessageRequest> &boxes, const QString &openAfter);
    void setBusy(bool busy);

    Face m_face;
    QLineEdit *m_file = nullptr;
    QPushButton *m_lookup = nullptr;
    QPushButton *m_view = nullptr;
    QButtonGroup *m_operation = nullptr;
    QCheckBox *m_duplicates = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    Opener m_opener;
    QString m_chosen;
    int m_lockTimeout = 5;
    QThread *m_thread = nullptr;
    std::atomic_bool m_stop{false};
};
