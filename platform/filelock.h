#pragma once

#include <QByteArray>
#include <QString>

#include "platform/result.h"

// An exclusive lock across processes on one file (flock on a descriptor of
// its own, so two objects exclude each other even in one process). The lock
// goes with the process: a copy that was killed holds nothing.
//
// Files are replaced whole (a new file renamed over the old one), so a lock
// on the old file would guard nothing: after taking the lock, `lock` checks
// that the path still names the file it locked and otherwise locks the new
// one. A missing file is created empty (with its folder).
//
//   FileLock lock(path);
//   if (auto r = lock.lock(5000); !r) return r;   // code 32 when it stays taken
//   const QByteArray bytes = lock.readAll();
//   ... change, write the file whole ...
//   // released by unlock() or the destructor
class FileLock
{
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits up to `timeoutMs` for the lock. Errors (message 29, %File the
    // file): code 32 when another holder kept it that long, code 5 when the
    // file cannot be opened or made.
    Result<void> lock(int timeoutMs);
    // Takes the lock if it is free at once.
    bool tryLock();
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }

    // The locked file's bytes, read through the locked descriptor (closing
    // another descriptor of the file would drop the lock on some network file
    // systems). Errors: code 5.
    Result<QByteArray> readAll() const;
    // At most the first `limit` bytes (fewer when the file is shorter).
    Result<QByteArray> readStart(qint64 limit) const;

private:
    // One attempt: 1 locked, 0 taken by another, an error otherwise.
    Result<bool> attempt();

    QString m_path;
    int m_fd = -1;
};
