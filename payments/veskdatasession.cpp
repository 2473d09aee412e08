#include "payments/veskdatasession.h"

#include <QDir>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QUuid>

#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "payments/veskreserve.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QMutex g_processMutex;
std::unique_ptr<VeskDataSession> g_process;
// The folder of a session announced but not begun yet, and whether the
// session was begun by the first use of its token.
QString g_announcedFolder;
bool g_begunAtFirstUse = false;

// Begins a new session of the process; g_processMutex held.
bool beginProcessSession(const QString &dataFolder)
{
    g_process = std::make_unique<VeskDataSession>(dataFolder);
    if (!g_process->begin()) {
        g_process.reset();
        return false;
    }
    return true;
}

} // namespace

VeskDataSession::VeskDataSession(const QString &dataFolder)
    : m_folder(QDir(dataFolder).absolutePath()), m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

VeskDataSession::~VeskDataSession() = default;

QString VeskDataSession::sessionLockPath(const QString &dataFolder, const QString &token)
{
    return QDir(dataFolder).filePath(u"Sessions/"_s + token + u".lock"_s);
}

bool VeskDataSession::begin()
{
    // The locks are held for the life of the program: a lock is stale only
    // when its process is gone, never because it is old.
    QDir().mkpath(QDir(m_folder).filePath(u"Sessions"_s));
    m_sessionLock = std::make_unique<QLockFile>(sessionLockPath(m_folder, m_token));
    m_sessionLock->setStaleLockTime(0);
    if (!m_sessionLock->tryLock(0)) {
        m_sessionLock.reset();
        return false;
    }
    m_folderLock = std::make_unique<QLockFile>(QDir(m_folder).filePath(u"Mervo.lock"_s));
    m_folderLock->setStaleLockTime(0);
    m_haveFolder = m_folderLock->tryLock(0);
    if (!m_haveFolder)
        m_folderLock.reset();
    return true;
}

bool VeskDataSession::hasFolderLock() const
{
    return m_haveFolder;
}

bool VeskDataSession::sessionRuns(const QString &dataFolder, const QString &token)
{
    if (token.isEmpty())
        return false;
    // Names from the table never reach a path unchecked.
    if (QUuid::fromString(token).isNull())
        return false;
    QLockFile probe(sessionLockPath(dataFolder, token));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        // Nobody holds it: the session is over; the file goes with the unlock.
        probe.unlock();
        return false;
    }
    // Held by a running program (or not even readable): never touch its documents.
    return true;
}

Result<int> VeskDataSession::removeStaleReservations(TableManagers &tables)
{
    if (!m_haveFolder)
        return 0;
    auto marks = tables.table<VeskReserve>();
    if (!marks)
        return marks.error();
    auto docs = tables.table<Vesk>();
    if (!docs)
        return docs.error();
    auto rows = marks.value()->read(KeyRead<VeskReserve>{.key = VeskReserve::BY_NUMBER});
    if (!rows)
        return rows.error();
    // Decide which sessions are over before anything is written.
    QSet<QString> running;
    QSet<QString> over;
    std::vector<TableRow<VeskReserve>> stale;
    for (const TableRow<VeskReserve> &row : rows.value()) {
        const QString &owner = row.rec.OWNER;
        if (owner == m_token || running.contains(owner))
            continue;
        if (!over.contains(owner)) {
            if (sessionRuns(m_folder, owner)) {
                running.insert(owner);
                continue;
            }
            over.insert(owner);
        }
        stale.push_back(row);
    }
    if (stale.empty())
        return 0;
    Transaction tx(*docs.value()->database(), docs.value()->lockTimeout());
    if (!tx.ok())
        return tx.error();
    int removed = 0;
    for (const TableRow<VeskReserve> &mark : stale) {
        Vesk probe;
        probe.NUMBER = mark.rec.NUMBER;
        auto doc = docs.value()->fetch(Vesk::KEY_1, probe);
        if (doc) {
            if (auto r = docs.value()->remove(doc.value()); !r)
                return r.error();
            ++removed;
        } else if (doc.error().code != RuntimeError::RecordNotFound) {
            return doc.error();
        }
        if (auto r = marks.value()->remove(mark); !r)
            return r.error();
    }
    if (auto r = tx.commit(); !r)
        return r.error();
    return removed;
}

void VeskDataSession::announceProcessSession(const QString &dataFolder)
{
    QMutexLocker lock(&g_processMutex);
    g_announcedFolder = dataFolder;
}

Result<int> VeskDataSession::startProcessSession(const QString &dataFolder)
{
    QMutexLocker lock(&g_processMutex);
    // A session begun by the first use of its token is kept: the token may
    // already mark a reservation.
    const bool keep = g_begunAtFirstUse && g_process && g_process->dataFolder() == QDir(dataFolder).absolutePath();
    g_announcedFolder.clear();
    g_begunAtFirstUse = false;
    if (!keep && !beginProcessSession(dataFolder))
        return 0;
    TableManagers tables;
    return g_process->removeStaleReservations(tables);
}

void VeskDataSession::stopProcessSession()
{
    QMutexLocker lock(&g_processMutex);
    g_process.reset();
    g_announcedFolder.clear();
    g_begunAtFirstUse = false;
}

QString VeskDataSession::processToken()
{
    QMutexLocker lock(&g_processMutex);
    if (!g_process && !g_announcedFolder.isEmpty()) {
        // Needed before the session was started: take its locks now; the
        // clean-up stays with startProcessSession().
        g_begunAtFirstUse = beginProcessSession(g_announcedFolder);
        g_announcedFolder.clear();
    }
    return g_process ? g_process->token() : QString();
}
