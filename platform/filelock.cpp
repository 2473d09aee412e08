/*
 * Holds an exclusive flock on one file and reads the file through the descriptor that carries the
 * lock. attempt makes a single non-waiting try; tryLock repeats it a few times, lock until a
 * deadline. m_fd is the state they share: -1 means no lock, any other value is the open, locked
 * descriptor. Reads give an error until a lock has been taken, and unlock or the destructor ends
 * the hold.
 */
#include "platform/filelock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/runtimeerrors.h"

using namespace Qt::StringLiterals;

namespace {

QString systemText(int why)
{
    return QString::fromLocal8Bit(std::strerror(why));
}

} // namespace

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock()
{
    unlock();
}

// False covers two cases, another holder and a file replaced meanwhile. Both are worth another
// try, while an Error ends the caller's loop.
Result<bool> FileLock::attempt()
{
    if (m_fd >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray name = QFile::encodeName(m_path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);   // a read-only file is still read under the lock
    if (fd < 0)
        return Error(RuntimeError::AccessDenied, 29, systemText(errno)).arg(u"File"_s, m_path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK || why == EINTR)
            return false;
        return Error(RuntimeError::AccessDenied, 29, systemText(why)).arg(u"File"_s, m_path);
    }
    // The file may have been replaced while we waited: then lock the new one.
    struct stat held{};
    struct stat named{};
    // Inode numbers are unique only within one device, so both are compared. If the name is gone,
    // stat fails and the next attempt creates the file anew.
    if (::fstat(fd, &held) != 0 || ::stat(name.constData(), &named) != 0 || held.st_ino != named.st_ino
        || held.st_dev != named.st_dev) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool FileLock::tryLock()
{
    // Several quick rounds, because a single false may only mean that the file was just replaced.
    // An error counts as not locked.
    for (int i = 0; i < 3; ++i) {
        auto r = attempt();
        if (!r)
            return false;
        if (r.value())
            return true;
    }
    return false;
}

Result<void> FileLock::lock(int timeoutMs)
{
    // Polled rather than blocking, so that the wait has an end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        auto r = attempt();
        if (!r)
            return r.error();
        if (r.value())
            return {};
        // Checked after the attempt, so a time-out of 0 or less still tries once.
        if (std::chrono::steady_clock::now() >= deadline)
            return Error(RuntimeError::FileLocked, 29, u"the file is locked by another program"_s)
                .arg(u"File"_s, m_path);
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16 and then 20 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

Result<QByteArray> FileLock::readAll() const
{
    return readStart(-1);
}

Result<QByteArray> FileLock::readStart(qint64 limit) const
{
    if (m_fd < 0)
        return Error(RuntimeError::FileNotOpen, 29, u"the file is not locked"_s).arg(u"File"_s, m_path);
    QByteArray bytes;
    char buffer[64 * 1024];
    off_t at = 0;
    for (;;) {
        size_t want = sizeof buffer;
        if (limit >= 0) {
            if (at >= limit)
                return bytes;
            // With a limit of 100000, a full first read takes 65536 bytes and the next asks for
            // the remaining 34464.
            want = size_t(std::min<qint64>(qint64(want), limit - qint64(at)));
        }
        // pread takes its own offset, so each call of readStart begins at byte 0 whatever was read
        // before.
        const ssize_t got = ::pread(m_fd, buffer, want, at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error(RuntimeError::AccessDenied, 29, systemText(errno)).arg(u"File"_s, m_path);
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        at += got;
    }
}
