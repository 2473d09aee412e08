/*
 * Drives WholeFile against real files in a temporary folder and checks that a write either
 * replaces the target completely or leaves its old bytes alone. Data goes in through the one-call
 * write, or through open, then write or the device, then commit; the tests afterwards read back
 * the bytes, the folder listing and the error. FullFileSystem limits the room for as long as its
 * object lives, so the scopes around it decide which steps meet a full disk. The fixture gives
 * every test a fresh folder, which is what lets the listings be compared exactly.
 */
#include "platform/wholefile.h"

#include <functional>

#include <sys/stat.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/fullfilesystem.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// 31 bytes repeated 8 times give 248, longer than the short replacement used below, so a write
// that failed to cut the file would leave a visible tail.
const QByteArray kOld = QByteArray("old contents that must survive\n").repeated(8);

class WholeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test body be skipped, so no test runs on an invalid
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        m_target = m_dir.filePath(u"target.txt"_s);
    }

    // Puts the known old contents in place with plain QFile, not with the class under test. The
    // file closes when the function returns, so the bytes are on disk before the caller goes on.
    void writeOld()
    {
        QFile file(m_target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(kOld), kOld.size());
    }

    // Only the target may be left in the folder: no temporary file.
    QStringList entries() const { return folderEntries(m_dir.path()); }

    QTemporaryDir m_dir;
    QString m_target;
};

TEST_F(WholeFileTest, WritesNewFileAndReplacesOld)
{
    ASSERT_TRUE(WholeFile::write(m_target, "first").ok());
    EXPECT_EQ(fileBytes(m_target), QByteArray("first"));

    writeOld();
    const QByteArray shorter("short");
    ASSERT_TRUE(WholeFile::write(m_target, shorter).ok());
    EXPECT_EQ(fileBytes(m_target), shorter);
    EXPECT_EQ(entries(), QStringList{u"target.txt"_s});

    // An empty view is valid content, not a request to delete: the target must still exist, now
    // with zero bytes. The existence check tells the two results apart.
    ASSERT_TRUE(WholeFile::write(m_target, QByteArrayView()).ok());
    EXPECT_TRUE(QFile::exists(m_target));
    EXPECT_EQ(fileBytes(m_target), QByteArray());
}

TEST_F(WholeFileTest, StreamsThroughDeviceAndKeepsPermissions)
{
    writeOld();
    // Owner-only access differs from the 0644 a new file gets under the usual umask, so a commit
    // that dropped the old mode would show in the stat below.
    ASSERT_TRUE(QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner));
    WholeFile file(m_target);
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(file.write("head;"));
    {
        // The direct write and the stream share one device, so "head;" must come first. Each
        // qint32 takes 4 bytes: 5 + 1000 * 4 = 4005 in total.
        QDataStream out(file.device());
        for (int i = 0; i < 1000; ++i)
            out << qint32(i);
    }
    ASSERT_TRUE(file.commit().ok());
    const QByteArray bytes = fileBytes(m_target);
    EXPECT_EQ(bytes.size(), 5 + 4000);
    EXPECT_EQ(bytes.left(5), QByteArray("head;"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A full disk at any point of the writing, for each way of writing: the old
// file stays byte for byte, no temporary file is left, and the error names
// the file. A small block stays in Qt's write buffer until the final flush,
// which is where QSaveFile on its own loses the failure.
TEST_F(WholeFileTest, FullDiskKeepsOldFile)
{
    // One way of producing a file. `size` must equal the exact number of bytes `write` produces,
    // because the limits below are worked out from it.
    struct Way {
        const char *name;
        qint64 size;
        std::function<Result<void>(const QString &)> write;
    };
    const QByteArray small(300, 's');
    const QByteArray large(64 * 1024, 'l');
    const Way ways[] = {
        {"small block from memory", small.size(), [&](const QString &f) { return WholeFile::write(f, small); }},
        {"large block from memory", large.size(), [&](const QString &f) { return WholeFile::write(f, large); }},
        {"many small writes through the device", 20000 * 4,
         [](const QString &f) -> Result<void> {
             // Nothing checks the stream inside the loop, so a write that failed midway has to be
             // remembered by the file and reported by commit.
             WholeFile file(f);
             if (auto r = file.open(); !r)
                 return r;
             QDataStream out(file.device());
             for (int i = 0; i < 20000; ++i)
                 out << qint32(i);
             return file.commit();
         }},
        {"chunks checked one by one", 50 * 1000,
         [](const QString &f) -> Result<void> {
             WholeFile file(f);
             if (auto r = file.open(); !r)
                 return r;
             // 50 chunks of 1000 bytes make 50000. The failure may show at a chunk or, if bytes
             // were still buffered, at commit; both paths return an error that must look the same
             // to the caller.
             const QByteArray chunk(1000, 'c');
             for (int i = 0; i < 50; ++i)
                 if (!file.write(chunk))
                     return file.error();
             return file.commit();
         }},
    };
    for (const Way &way : ways) {
        // No room at all, half the room, and one byte too few. For the 300-byte block these are 0,
        // 150 and 299.
        for (qint64 limit : {qint64(0), way.size / 2, way.size - 1}) {
            SCOPED_TRACE(std::string(way.name) + ", room for " + std::to_string(limit) + " bytes");
            // Restored in each round before the limit starts, so the old contents themselves never
            // meet the full disk.
            writeOld();
            // Declared outside the inner scope so that the result outlives the limit, and the
            // checks run with the file system back to normal.
            Result<void> r;
            {
                FullFileSystem full(limit);
                ASSERT_TRUE(full.active());
                r = way.write(m_target);
            }
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().messageNo, 12);
            EXPECT_EQ(r.error().argValue(u"File"_s), m_target);
            EXPECT_FALSE(r.error().argValue(u"ErrorText"_s).isEmpty());
            EXPECT_TRUE(r.error().text.contains(m_target));
            EXPECT_EQ(fileBytes(m_target), kOld);
            EXPECT_EQ(entries(), QStringList{u"target.txt"_s});
        }
        SCOPED_TRACE(std::string(way.name) + ", exactly enough room");
        writeOld();
        Result<void> r;
        {
            // With exactly `size` bytes the write must succeed. Next to the failing round at size
            // - 1, this shows that the failures come from the limit and that no extra room is
            // needed.
            FullFileSystem full(way.size);
            ASSERT_TRUE(full.active());
            r = way.write(m_target);
        }
        EXPECT_TRUE(r.ok()) << r.error().text.toStdString();
        EXPECT_EQ(fileBytes(m_target).size(), way.size);
    }
}

TEST_F(WholeFileTest, FirstFailureIsKeptAndLaterWritesRefused)
{
    writeOld();
    WholeFile file(m_target);
    ASSERT_TRUE(file.open().ok());
    {
        // The file was opened before the limit, so the failure falls on the write: 65536 bytes do
        // not fit in 100.
        FullFileSystem full(100);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(file.write(QByteArray(64 * 1024, 'x')));
    }
    const QString first = file.error().argValue(u"ErrorText"_s);
    EXPECT_FALSE(first.isEmpty());
    // Room is available again here, so this refusal can come only from the remembered failure.
    // Accepting the bytes would produce a file with a hole in it.
    EXPECT_FALSE(file.write("more"));
    const Result<void> r = file.commit();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().argValue(u"ErrorText"_s), first);
    EXPECT_EQ(fileBytes(m_target), kOld);
    EXPECT_EQ(entries(), QStringList{u"target.txt"_s});
}

TEST_F(WholeFileTest, CancelOrDestroyWithoutCommitKeepsOldFile)
{
    writeOld();
    {
        WholeFile file(m_target);
        ASSERT_TRUE(file.open().ok());
        ASSERT_TRUE(file.write("new"));
        // Cancel must remove the temporary file at once, while the object still lives, and a later
        // commit must fail instead of replacing the target.
        file.cancel();
        EXPECT_EQ(entries(), QStringList{u"target.txt"_s});
        EXPECT_FALSE(file.commit().ok());
    }
    {
        // The same without cancel: leaving the scope uncommitted has to discard the new bytes.
        WholeFile file(m_target);
        ASSERT_TRUE(file.open().ok());
        ASSERT_TRUE(file.write("new"));
    }
    EXPECT_EQ(fileBytes(m_target), kOld);
    EXPECT_EQ(entries(), QStringList{u"target.txt"_s});
}

TEST_F(WholeFileTest, TargetThatCannotBeMade)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder"_s));
    // Three paths that cannot become a file. Each must fail with the same message number and give
    // back the path exactly as passed, even when it is empty.
    const struct {
        const char *name;
        QString path;
    } cases[] = {
        {"missing folder", m_dir.filePath(u"missing/target.txt"_s)},
        {"target is a folder", m_dir.filePath(u"folder"_s)},
        {"no name", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> r = WholeFile::write(c.path, "data");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().messageNo, 12);
        EXPECT_EQ(r.error().argValue(u"File"_s), c.path);
        EXPECT_FALSE(r.error().argValue(u"ErrorText"_s).isEmpty());
    }
    // The target was never written in this test, so the subfolder is all that may be listed, and
    // it must itself stay empty.
    EXPECT_EQ(folderEntries(m_dir.path()), QStringList{u"folder"_s});
    EXPECT_EQ(folderEntries(m_dir.filePath(u"folder"_s)), QStringList());
}

} // namespace
