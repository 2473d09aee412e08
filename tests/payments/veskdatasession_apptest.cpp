/*
 * Runs a helper program twice to hold session locks and kills one copy, then begins a session on
 * the same temporary folder to see which lock files survive. The clean-up is over by the time
 * begin() returns, so the lock files must be in place before it is called.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include "payments/veskdatasession.h"

using namespace Qt::StringLiterals;

namespace {

TEST(VeskDataSessionLocks, TheFolderHolderRemovesTheLockOfAKilledCopyAndKeepsARunningOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"Sessions"_s)));
    const QString killed =
        dir.filePath(u"Sessions/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".lock"_s);
    const QString strange = dir.filePath(u"Sessions/not-a-session.lock"_s);
    // The name is not a UUID, so the file must stay although no process holds it.
    QFile(strange).open(QIODevice::WriteOnly);

    // A copy that holds its session lock and is killed.
    QProcess copy;
    copy.start(QString::fromUtf8(MERVO_STORAGE_DRIVER), {u"hold-lock"_s, killed});
    // The helper's output tells that the lock is taken; killing it sooner could leave no file to
    // test.
    ASSERT_TRUE(copy.waitForReadyRead(30000)) << copy.readAllStandardError().toStdString();
    ASSERT_EQ(copy.readAllStandardOutput().trimmed(), "locked");
    copy.kill();
    ASSERT_TRUE(copy.waitForFinished(30000));
    // Without this check, the file's absence after begin() would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(killed));

    // A copy still running, whose session lock is held.
    const QString alive =
        dir.filePath(u"Sessions/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".lock"_s);
    QProcess running;
    running.start(QString::fromUtf8(MERVO_STORAGE_DRIVER), {u"hold-lock"_s, alive});
    ASSERT_TRUE(running.waitForReadyRead(30000)) << running.readAllStandardError().toStdString();

    VeskDataSession session(dir.path());
    ASSERT_TRUE(session.begin());
    ASSERT_TRUE(session.hasFolderLock());
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(alive));
    EXPECT_TRUE(QFileInfo::exists(strange));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"Sessions/"_s + session.token() + u".lock"_s)));
    running.kill();
    running.waitForFinished(30000);
}

} // namespace
