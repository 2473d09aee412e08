/*
 * Runs two processes of the storage driver on one new folder at the same moment and checks that
 * they end up with one database holding a single set of first records. The parent test then points
 * its own data folder at the result and counts rows through the table managers. The data folder is
 * process-wide state, so it is cleared again after use.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/brwmem.h"
#include "core/datadictionary.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "platform/database.h"
#include "platform/protectedfile.h"

using namespace Qt::StringLiterals;

namespace {

class OpenDataFolderProcesses : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }

    // A table that cannot be opened is recorded as a failure and counted as 0. A failed read gives
    // 0 without a failure of its own, so callers compare with a nonzero number.
    template <class R>
    size_t count()
    {
        TableManagers tables;
        auto t = tables.table<R>();
        EXPECT_TRUE(t.ok()) << t.error().text.toStdString();
        if (!t)
            return 0;
        auto rows = t.value()->read(KeyRead<R>{});
        return rows ? rows.value().size() : 0;
    }
};

TEST_F(OpenDataFolderProcesses, TwoCopiesStartedTogetherOnANewFolderMakeOneDatabase)
{
    // Each round has a fresh folder, since a clash between the two starts may not show in a single
    // run.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        QProcess first;
        QProcess second;
        // Both begin at one moment, after both have started.
        const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 300);
        for (QProcess *p : {&first, &second}) {
            p->setProgram(QString::fromUtf8(MERVO_STORAGE_DRIVER));
            p->setArguments({u"open-folder"_s, dir.path(), startAt});
        }
        first.start();
        second.start();
        for (QProcess *p : {&first, &second}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        ASSERT_TRUE(QFileInfo::exists(dir.filePath(u"vesk.dat"_s)));
        DataDictionary::setDataFolder(dir.path());
        // The first records once, not twice and not none.
        EXPECT_EQ(count<::SetUp>(), 1u);
        EXPECT_EQ(count<Remark>(), 4u);
        // Cleared before the temporary folder is deleted at the end of the round.
        DataDictionary::setDataFolder({});
    }
}

} // namespace
