/*
 * Lowers the process's soft file-size limit and later restores it, with two helpers to look at
 * what was left on disk.
 */
#include "tests/support/fullfilesystem.h"

#include <QDir>
#include <QFile>

FullFileSystem::FullFileSystem(qint64 bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        return;
    struct rlimit limited = m_previous;
    // Only the soft limit changes, so the destructor can raise it again without privileges.
    limited.rlim_cur = rlim_t(bytes);
    if (m_previous.rlim_max != RLIM_INFINITY && limited.rlim_cur > m_previous.rlim_max)
        limited.rlim_cur = m_previous.rlim_max;
    // Ignored before the limit applies, since SIGXFSZ by default ends the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    m_active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FullFileSystem::~FullFileSystem()
{
    if (m_active)
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
    if (m_previousHandler != SIG_ERR)
        std::signal(SIGXFSZ, m_previousHandler);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
