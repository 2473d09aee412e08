/*
 * Exercises the password-protected database file: opening and creating it, sharing its owner, and
 * refusing damage, wrong passwords, a full disk and a foreign lock. The tests write through a
 * Table on the owner's connection, then look at the raw bytes of the file or reopen it to see what
 * really reached the disk. Owners stay shared until ProtectedFile::closeAll, so a test calls it
 * before reopening when the file itself has to be read again.
 */
#include <thread>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/filelock.h"
#include "platform/protectedfile.h"
#include "platform/runtimeerrors.h"
#include "platform/table.h"
#include "tests/support/fullfilesystem.h"

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    qint32 NUMBER = 0;
    QString TITLE;
    QByteArray DATA;
    static const TableDef &table()
    {
        static const TableDef def{
            .label = "Entry",
            .prefix = "ENT",
            .file = "arch.dat",
            .innerName = "Entries",
            .fields = {{"NUMBER", FieldType::Int32}, {"TITLE", FieldType::Text, 100}, {"DATA", FieldType::Blob}},
            .keys = {{.name = "BY_NUMBER", .parts = {{0}}, .primary = true, .unique = true, .autoNumber = 1, .description = ""}},
        };
        return def;
    }
    // Visits the members in the order of the columns in table(), so both lists must change
    // together. Self is a template parameter so that const and non-const records can share the one
    // function.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.TITLE);
        v(self.DATA);
    }
    bool operator==(const Entry &) const = default;
};

class StorageProtected : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so no owner stays open into the next test.
    void TearDown() override { ProtectedFile::closeAll(); }
    QTemporaryDir m_dir;
};

TEST_F(StorageProtected, EncryptedRoundTripRefusesAWrongPasswordAndHoldsNoPlaintext)
{
    const QString file = m_dir.filePath(u"Archive/arch.dat"_s);
    // Mixes Cyrillic and ASCII, so the byte search below covers multi-byte text as well as a plain
    // ASCII part.
    const QString secret = u"Отчёт о платежах secret-title"_s;
    {
        auto owner = ProtectedFile::open(file, u"~~~"_s);
        ASSERT_TRUE(owner.ok()) << owner.error().text.toStdString();
        EXPECT_TRUE(QFile::exists(file));   // created on first open
        auto db = owner.value()->connection();
        ASSERT_TRUE(db.ok());
        Table<Entry> table;
        ASSERT_TRUE(table.open(db.value()).ok());
        Entry e{0, secret, QByteArray("binary-payload-xyz")};
        ASSERT_TRUE(table.insert(e).ok());
        EXPECT_EQ(e.NUMBER, 1);

        // A second window gets the same owner, and a wrong password there is refused.
        auto again = ProtectedFile::open(file, u"~~~"_s);
        ASSERT_TRUE(again.ok());
        // Comparing the raw pointers shows that it is one shared object and not a second image of
        // the same file.
        EXPECT_EQ(again.value().get(), owner.value().get());
        EXPECT_EQ(ProtectedFile::open(file, u"wrong"_s).error().messageNo, 26);
    }
    // The handles in the block above are gone by now, and closing the shared owner too leaves the
    // file at rest before its bytes are read.
    ProtectedFile::closeAll();

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    raw.close();
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    EXPECT_FALSE(bytes.contains("secret-title"));
    EXPECT_FALSE(bytes.contains("binary-payload-xyz"));
    // This text opens every plain SQLite database, so its absence shows that the header is
    // encrypted along with the records.
    EXPECT_FALSE(bytes.contains("SQLite format 3"));
    EXPECT_FALSE(QFile::exists(file + u"-wal"_s));

    // The earlier refusal met an owner that was already open. This one comes after closeAll, so
    // the password has to be judged from the file itself.
    auto wrong = ProtectedFile::open(file, u"~~!"_s);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error().messageNo, 26);
    EXPECT_EQ(wrong.error().argValue(u"File"_s), file);

    auto owner = ProtectedFile::open(file, u"~~~"_s);
    ASSERT_TRUE(owner.ok());
    Table<Entry> table;
    ASSERT_TRUE(table.open(owner.value()->connection().value()).ok());
    auto rows = table.read({});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().rec, (Entry{1, secret, QByteArray("binary-payload-xyz")}));
}

TEST_F(StorageProtected, AnotherThreadWritesTheSameImage)
{
    const QString file = m_dir.filePath(u"arch.dat"_s);
    auto owner = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(owner.ok());
    // Written by the worker and read only after join, which orders the two accesses without a
    // mutex.
    bool inserted = false;
    std::thread worker([&] {
        // The connection is asked for inside the worker, so the request comes from the thread that
        // uses it.
        auto db = owner.value()->connection();
        Table<Entry> table;
        if (db && table.open(db.value())) {
            Entry e{0, u"from the worker"_s, {}};
            inserted = table.insert(e).ok();
        }
    });
    worker.join();
    ASSERT_TRUE(inserted);
    Table<Entry> table;
    ASSERT_TRUE(table.open(owner.value()->connection().value()).ok());
    EXPECT_EQ(table.read({})->size(), 1u);
    // The worker's commit reached the file.
    ProtectedFile::closeAll();
    table.close();
    auto reopened = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(reopened.ok());
    Table<Entry> again;
    ASSERT_TRUE(again.open(reopened.value()->connection().value()).ok());
    auto rows = again.read({});
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().rec.TITLE, u"from the worker"_s);
}

TEST_F(StorageProtected, DamagedFileIsRefused)
{
    const QString file = m_dir.filePath(u"arch.dat"_s);
    {
        auto owner = ProtectedFile::open(file, u"pw"_s);
        ASSERT_TRUE(owner.ok());
    }
    ProtectedFile::closeAll();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // XOR with 0x40 flips one bit, so the byte is certain to change whatever it held. The file
    // size stays the same, which leaves the content as the only sign of damage.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
    f.seek(0);
    f.write(bytes);
    f.close();
    auto r = ProtectedFile::open(file, u"pw"_s);
    ASSERT_FALSE(r.ok());
    // A wrong password gives message 26 as well, so the code is checked too.
    EXPECT_EQ(r.error().messageNo, 26);
    EXPECT_EQ(r.error().code, int(RuntimeError::FileCorrupt));
}

TEST_F(StorageProtected, FullDiskKeepsTheOldFile)
{
    const QString file = m_dir.filePath(u"arch.dat"_s);
    auto owner = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(owner.ok());
    Table<Entry> table;
    ASSERT_TRUE(table.open(owner.value()->connection().value()).ok());
    Entry first{0, u"first"_s, {}};
    ASSERT_TRUE(table.insert(first).ok());
    const QByteArray before = fileBytes(file);
    ASSERT_FALSE(before.isEmpty());

    // Starts as an error so that the result can outlive the block below, where the full disk is
    // simulated.
    Result<qint64> saved = Error();
    {
        // The limit equals the present file size, and the 64 KiB blob cannot fit within it. The
        // scope ends the simulation before the file is compared and reopened.
        FullFileSystem full(before.size());
        ASSERT_TRUE(full.active());
        Entry big{0, u"second"_s, QByteArray(64 * 1024, 'b')};
        saved = table.insert(big);
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().argValue(u"File"_s), file);
    EXPECT_FALSE(saved.error().argValue(u"ErrorText"_s).isEmpty());
    // The bytes must be identical, because a half-written file could no longer be decrypted.
    EXPECT_EQ(fileBytes(file), before);
    // No temporary or partial file may stay behind in the folder.
    EXPECT_EQ(folderEntries(m_dir.path()), QStringList{u"arch.dat"_s});

    table.close();
    ProtectedFile::closeAll();
    auto reopened = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(reopened.ok()) << reopened.error().text.toStdString();
    Table<Entry> again;
    ASSERT_TRUE(again.open(reopened.value()->connection().value()).ok());
    auto rows = again.read({});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1u);
    // The failed record must be missing after a reopen as well, so only "first" is left.
    EXPECT_EQ(rows->front().rec.TITLE, u"first"_s);
}

TEST_F(StorageProtected, AWriteWhileAnotherHolderKeepsTheFileLockedIsRefusedAndChangesNothing)
{
    const QString file = m_dir.filePath(u"arch.dat"_s);
    auto owner = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(owner.ok());
    Table<Entry> table;
    ASSERT_TRUE(table.open(owner.value()->connection().value()).ok());
    // Keeps the wait for the held lock short, since the insert below is meant to fail.
    table.setLockTimeout(1);
    const QByteArray before = fileBytes(file);
    {
        FileLock other(file);   // as another running copy would hold it
        ASSERT_TRUE(other.tryLock());
        Entry e{0, u"blocked"_s, {}};
        auto r = table.insert(e);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, int(RuntimeError::FileLocked));
        EXPECT_EQ(fileBytes(file), before);
        // The refused insert must also leave no trace in the open image, or this process would
        // show a record that the file lacks.
        EXPECT_TRUE(table.read({})->empty());
    }
    // The other lock was released at the end of the block, so the same table can write again
    // without being reopened.
    Entry e{0, u"after"_s, {}};
    EXPECT_TRUE(table.insert(e).ok());
    EXPECT_NE(fileBytes(file), before);
}

} // namespace
