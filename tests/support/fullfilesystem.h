#pragma once

#include <csignal>

#include <sys/resource.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Makes the disk look full to this process for its lifetime: no file may grow
// past `bytes`, so a write that would pass that size is refused (EFBIG) as
// a write to a full disk is. The limit (RLIMIT_FSIZE) and the signal it
// raises (SIGXFSZ, ignored meanwhile) are put back when destroyed. Files
// already larger than the limit stay readable.
class FullFileSystem final
{
public:
    explicit FullFileSystem(qint64 bytes);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    // False when the limit could not be set (the test should fail).
    bool active() const { return m_active; }

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int) = SIG_ERR;
    bool m_active = false;
};

// The bytes of a file; an empty array when it cannot be read.
QByteArray fileBytes(const QString &path);

// The names of the entries of a folder, hidden ones included, sorted.
QStringList folderEntries(const QString &folder);
