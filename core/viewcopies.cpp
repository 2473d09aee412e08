/*
 * Gives each run its own randomly named folder and holds a lock file inside it for as long as the
 * folder is in use. That lock is how another run tells a live folder from an abandoned one.
 */
#include "core/viewcopies.h"

#include <memory>

#include <QDir>
#include <QLockFile>
#include <QMutex>
#include <QUuid>

#include "platform/filehelpers.h"

using namespace Qt::StringLiterals;

namespace ViewCopies {

namespace {

const QString Prefix = u"view-"_s;
const QString LockName = u".run.lock"_s;

struct Own
{
    QMutex mutex;
    QString path;
    std::unique_ptr<QLockFile> lock;
};

Own &own()
{
    static Own o;
    return o;
}

} // namespace

QString folder()
{
    Own &o = own();
    QMutexLocker locker(&o.mutex);
    // A folder deleted while the program runs fails this test, and a new one is made under a new
    // name.
    if (!o.path.isEmpty() && QDir(o.path).exists())
        return o.path;
    const QString base = GetTempFolder();
    const QString name = Prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (base.isEmpty() || !QDir(base).mkpath(name))
        return {};
    const QString path = QDir(base).filePath(name) + u'/';
    auto lock = std::make_unique<QLockFile>(path + LockName);
    // Zero turns off expiry by age, so a long run does not lose its folder; a lock whose process
    // has gone can still be taken.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return {};
    // Stored only once the lock is held, so after a failure the next call starts afresh.
    o.path = path;
    o.lock = std::move(lock);
    return o.path;
}

void removeOwn()
{
    Own &o = own();
    QMutexLocker locker(&o.mutex);
    if (o.path.isEmpty())
        return;
    // Released before the removal, since an open lock file could keep the folder from being
    // deleted on Windows.
    if (o.lock)
        o.lock->unlock();
    o.lock.reset();
    QDir(o.path).removeRecursively();
    o.path.clear();
}

void removeStale()
{
    const QString base = GetTempFolder();
    if (base.isEmpty())
        return;
    const QString mine = own().path;
    const QStringList names = QDir(base).entryList({Prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = QDir(base).filePath(name) + u'/';
        if (path == mine)
            continue;
        // The lock of a run that ended is stale (its process is gone): taking
        // it tells the folder may go. A run still going keeps its lock.
        QLockFile lock(path + LockName);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        QDir(path).removeRecursively();
    }
}

} // namespace ViewCopies
