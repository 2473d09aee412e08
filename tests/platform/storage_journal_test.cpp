#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/database.h"

using namespace Qt::StringLiterals;

namespace {

QString journalMode(Database &db)
{
    sqlite3_stmt *s = db.statement("PRAGMA journal_mode");
    QString mode;
    if (s && sqlite3_step(s) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    if (s)
        sqlite3_reset(s);
    return mode;
}

class StorageJournal : public ::testing::Test
{
protected:
    void TearDown() override { Database::setNetworkFileSystemForTests(std::nullopt); }
    QTemporaryDir m_dir;
};

// WAL's shared memory does not work across machines: on a network share the
// rollback journal, also for a file that was used on a local disk before.
TEST_F(StorageJournal, ANetworkFolderUsesTheRollbackJournalAndALocalOneWal)
{
    const QString file = m_dir.filePath(u"data.dat"_s);
    struct Step
    {
        bool network;
        const char *mode;
    };
    for (const Step &step : {Step{false, "wal"}, Step{true, "delete"}, Step{false, "wal"}}) {
        SCOPED_TRACE(step.mode);
        Database::setNetworkFileSystemForTests(step.network);
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok()) << db.error().text.toStdString();
        EXPECT_EQ(journalMode(*db.value()), QString::fromUtf8(step.mode));
        ASSERT_TRUE(db.value()->exec("CREATE TABLE IF NOT EXISTS t(a); INSERT INTO t VALUES(1)").ok());
        EXPECT_EQ(QFileInfo::exists(file + u"-wal"_s), !step.network);
    }
}

} // namespace
