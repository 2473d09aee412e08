#pragma once

#include <atomic>

#include <QString>

// What an export shows while it runs. The export may call it from a worker
// thread; a window implementation forwards to its dialog on the GUI thread.
// The base shows nothing and is never cancelled unless told.
class ExportProgress
{
public:
    virtual ~ExportProgress();

    virtual void setTitle(const QString &title);
    virtual void setStatus(const QString &text);
    // `done` of `total` pages.
    virtual void setPages(int done, int total);
    // The export is over; the window closes.
    virtual void finish();

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    const std::atomic_bool *cancelFlag() const { return &m_cancelled; }

private:
    std::atomic_bool m_cancelled{false};
};
