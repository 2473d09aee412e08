#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/reportpagelist.h"

namespace {

QStringList makeFiles(const QTemporaryDir &dir, int n)
{
    QStringList files;
    for (int i = 1; i <= n; ++i) {
        const QString name = dir.filePath(QStringLiteral("p%1").arg(i));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        files.append(name);
    }
    return files;
}

// With copies the list names each file several times: removing pages deletes
// a file only with its last entry.
TEST(ReportPageList, KeepsFilesThatAKeptEntryNames)
{
    QTemporaryDir dir;
    const QStringList files = makeFiles(dir, 2);
    ReportPageList list(files);
    list.appendCopies(2);
    ASSERT_EQ(list.entries(), (QStringList{files[0], files[1], files[0], files[1], files[0], files[1]}));

    list.keepPages({1, 4});   // page 1 of the first copy, page 2 of the second
    EXPECT_EQ(list.entries(), (QStringList{files[0], files[1]}));
    EXPECT_TRUE(QFileInfo::exists(files[0]));
    EXPECT_TRUE(QFileInfo::exists(files[1]));

    list.removePage(1);
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_TRUE(QFileInfo::exists(files[1]));
    list.removePage(5);   // no such page
    EXPECT_EQ(list.count(), 1);

    list.deleteAll();
    list.deleteAll();
    EXPECT_FALSE(QFileInfo::exists(files[1]));
    EXPECT_TRUE(list.isEmpty());
}

TEST(ReportPageList, RemovingOneCopyKeepsTheFile)
{
    QTemporaryDir dir;
    const QStringList files = makeFiles(dir, 1);
    ReportPageList list(files);
    list.appendCopies(1);
    list.removePage(2);
    EXPECT_TRUE(QFileInfo::exists(files[0]));
    EXPECT_EQ(list.fileName(1), files[0]);
    EXPECT_EQ(list.fileName(2), QString());
}

} // namespace
