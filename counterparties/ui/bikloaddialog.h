#pragma once

#include <atomic>
#include <memory>

#include <QProgressDialog>
#include <QString>

#include "counterparties/bikdirectoryload.h"

class QThread;

// Runs the load of the BIK directory on a worker thread behind a progress
// window with "Отменить". The worker opens its own connections to the data
// file; progress and the result come back to the GUI thread, which shows the
// result's boxes through the message-box interface and then emits
// loadFinished. Closing or destroying the window cancels the load (a write
// in progress is rolled back) and waits for the worker.
class BikLoadDialog final : public QProgressDialog
{
    Q_OBJECT

public:
    enum class Source { Web, File };

    // `fileName` is the file to read for Source::File.
    BikLoadDialog(Source source, const QString &fileName = {}, QWidget *parent = nullptr);
    ~BikLoadDialog() override;

    // Shows the window and starts the worker (once).
    void start();
    bool isRunning() const { return m_thread != nullptr; }

    // Time-outs and the lock time-out of the load (tests shorten them).
    BikLoadOptions &options() { return m_options; }

signals:
    // After the boxes of the result were shown. result.date is 0 unless a
    // load was committed.
    void loadFinished(const BikLoadResult &result);

private:
    void workerDone(const BikLoadResult &result);

    Source m_source;
    QString m_fileName;
    BikLoadOptions m_options;
    std::atomic_bool m_cancel{false};
    QThread *m_thread = nullptr;
};
