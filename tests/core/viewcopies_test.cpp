/*
 * Checks the clean-up of temporary folders holding copies for viewing: a folder left by an ended
 * run goes, while the current run's folder, one with a held lock and an unrelated one stay. The
 * test sets up all four side by side, runs the stale clean-up, then removes its own folder.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

#include "core/viewcopies.h"
#include "platform/filehelpers.h"
#include "platform/wholefile.h"

using namespace Qt::StringLiterals;

namespace {

TEST(ViewCopies, OnlyFoldersOfEndedRunsAreRemoved)
{
    const QString own = ViewCopies::folder();
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(own.startsWith(GetTempFolder()));
    EXPECT_EQ(ViewCopies::folder(), own) << "one folder for the run";
    // The file name is appended directly, so folder() has to end with a separator.
    ASSERT_TRUE(WholeFile::write(own + u"copy.pdf"_s, "secret report").ok());

    const QDir base(GetTempFolder());
    // A run that ended left its folder and no live lock.
    ASSERT_TRUE(base.mkpath(u"view-ended"_s));
    ASSERT_TRUE(WholeFile::write(base.filePath(u"view-ended/old.pdf"_s), "old").ok());
    // A run still going holds its lock.
    ASSERT_TRUE(base.mkpath(u"view-running"_s));
    QLockFile running(base.filePath(u"view-running/.run.lock"_s));
    ASSERT_TRUE(running.tryLock(0));
    // Folders of other kinds are none of ours.
    ASSERT_TRUE(base.mkpath(u"other"_s));

    ViewCopies::removeStale();
    EXPECT_FALSE(base.exists(u"view-ended"_s));
    EXPECT_TRUE(base.exists(u"view-running"_s));
    EXPECT_TRUE(base.exists(u"other"_s));
    EXPECT_TRUE(QFileInfo::exists(own + u"copy.pdf"_s)) << "this run's copies stay while it runs";

    ViewCopies::removeOwn();
    EXPECT_FALSE(QFileInfo::exists(own));
    // Unlocking deletes the lock file; until then the folder is not empty and rmpath() could not
    // remove it.
    running.unlock();
    base.rmpath(u"view-running"_s);
    QDir(base.filePath(u"view-running"_s)).removeRecursively();
    base.rmdir(u"other"_s);
}

} // namespace
