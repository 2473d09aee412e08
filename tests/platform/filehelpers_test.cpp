/*
 * Checks small file helpers: splitting a path, making GUIDs, UTF-8 conversion, choosing a private
 * temporary folder and reading a file size. The folder is chosen from the RAM= argument of the
 * global command line, with the system's temporary folder as the fallback. Tests that set that
 * command line share a fixture which puts back a default one afterwards.
 */
#include "platform/filehelpers.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/commandline.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct PathCase {
    const char *name;
    QString path;
    int part;
    QString expected;
};

TEST(FileHelpers, GetPathPartTable)
{
    // Parts 1 to 4 are drive, folder, name and extension. The last point splits name from
    // extension, so report.2026.xlsx gives report.2026 and .xlsx. Either kind of slash works, and
    // a part that is not there comes back empty.
    const PathCase cases[] = {
        {"name before the last point", u"C:\\Data\\report.2026.xlsx"_s, 3, u"report.2026"_s},
        {"extension with its point", u"C:\\Data\\report.2026.xlsx"_s, 4, u".xlsx"_s},
        {"drive", u"C:\\Data\\report.2026.xlsx"_s, 1, u"C:"_s},
        {"folder with both separators", u"C:\\Data\\Sub\\report.xlsx"_s, 2, u"\\Data\\Sub\\"_s},
        {"no drive", u"/home/user/vesk.dat"_s, 1, QString()},
        {"unix folder", u"/home/user/vesk.dat"_s, 2, u"/home/user/"_s},
        {"blanks trimmed", u"  /tmp/a.b.c  "_s, 3, u"a.b"_s},
        {"no extension", u"/tmp/README"_s, 4, QString()},
        {"name without folder", u"vesk01.doc"_s, 3, u"vesk01"_s},
        {"folder without file", u"C:\\Data\\"_s, 3, QString()},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetPathPart(c.path, c.part), c.expected);
    }
}

TEST(FileHelpers, GuidShape)
{
    const QRegularExpression shape(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    const QString a = NewGuidString();
    const QString b = NewGuidString();
    // 32 hex digits and 4 hyphens make 36, which leaves no room for braces.
    EXPECT_EQ(a.size(), 36);
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    for (int pos : {8, 13, 18, 23})
        EXPECT_EQ(a.at(pos), u'-');
    EXPECT_FALSE(a.contains(u'{'));
    EXPECT_NE(a, b);
}

TEST(FileHelpers, ToUtf8)
{
    EXPECT_EQ(ToUTF8(u"   "_s), QByteArray());
    // A text of digits loses its trailing blanks, unlike the word further down.
    EXPECT_EQ(ToUTF8(u"12345  "_s), QByteArray("12345"));
    EXPECT_EQ(ToUTF8(u"Банк"_s).size(), 8);
    // Trailing blanks of a text stay (the whole text is converted).
    EXPECT_EQ(ToUTF8(u"Банк "_s), QByteArray("\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA "));
}

class TempFolderTest : public ::testing::Test
{
protected:
    // The command line is global to the process; left in place, its RAM= would point a later test
    // at a folder already deleted.
    void TearDown() override { CommandLine::setGlobal(CommandLine()); }
};

TEST_F(TempFolderTest, InsideAnExistingRamFolder)
{
    QTemporaryDir ram;
    ASSERT_TRUE(ram.isValid());
    CommandLine::setGlobal(CommandLine({u"orlam"_s, u"RAM="_s + ram.path()}));
    const QString folder = GetTempFolder();
    // The expected prefix is canonical, as the temporary directory may be reached through a
    // symbolic link.
    EXPECT_TRUE(folder.startsWith(QDir(ram.path()).canonicalPath() + u'/')) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(QDir(folder).exists());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // 0777 masks out the file type bits; 0700 gives access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TempFolderTest, MissingRamFolderFallsBackToSystemTemp)
{
    CommandLine::setGlobal(CommandLine({u"orlam"_s, u"RAM=/no/such/folder"_s}));
    const QString folder = GetTempFolder();
    EXPECT_TRUE(folder.startsWith(QDir(QDir::tempPath()).absolutePath() + u'/')) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(TempFolderTest, AFolderOfAnotherKindIsNotUsed)
{
    // A file standing where the private folder would be is never taken.
    QTemporaryDir ram;
    ASSERT_TRUE(ram.isValid());
    // The private folder's name contains the user id, so the blocking file is named with getuid().
    const QString squatter = ram.path() + u"/mervo-%1"_s.arg(::getuid());
    QFile f(squatter);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    CommandLine::setGlobal(CommandLine({u"orlam"_s, u"RAM="_s + ram.path()}));
    const QString folder = GetTempFolder();
    // With its place taken by a file, the folder is made outside RAM= altogether, and the caller
    // still gets one that exists.
    EXPECT_FALSE(folder.startsWith(QDir(ram.path()).canonicalPath())) << folder.toStdString();
    EXPECT_TRUE(QDir(folder).exists());
}

TEST(FileHelpers, GetFileSize)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(u"data.bin"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    // Closing writes out the buffered bytes; before that the size on disk could fall short of
    // 1234.
    f.close();
    EXPECT_EQ(GetFileSize(dir.filePath(u"data.bin"_s)), 1234);
    // A pattern works as well as a plain name; here it fits a single file.
    EXPECT_EQ(GetFileSize(dir.filePath(u"*.bin"_s)), 1234);
    EXPECT_EQ(GetFileSize(dir.filePath(u"missing.bin"_s)), 0);
    EXPECT_EQ(GetFileSize(QString()), 0);
}

} // namespace
