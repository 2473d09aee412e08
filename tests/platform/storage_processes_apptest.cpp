/*
 * Checks that two programs can write to one password-protected file without losing each other's
 * records. A test starts the driver program on a file in a temporary folder, waits for it to exit,
 * and then reads the file through its own ProtectedFile and Table. The driver's arguments carry
 * the file, password, insert count and title prefix, so the expected titles can be worked out
 * here. Calling closeAll before a reopen makes the test read what was stored.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "platform/protectedfile.h"
#include "tests/drivers/driverrecords.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the storage driver once; the process is started, not waited for.
std::unique_ptr<QProcess> startDriver(const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(QString::fromUtf8(MERVO_STORAGE_DRIVER));
    p->setArguments(args);
    p->start();
    return p;
}

// Returns void because gtest's ASSERT macros leave the function with a plain return. A timeout
// therefore ends only this helper, and the calling test carries on.
void expectFinished(QProcess &p)
{
    ASSERT_TRUE(p.waitForFinished(60000)) << p.program().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(StorageProcesses, TwoProcessesInsertingIntoOneProtectedFileKeepEveryInsert)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Archive/arch.dat"_s);
    constexpr int perProcess = 15;
    // Both start on a missing file, so the creation races too.
    auto first = startDriver({u"protected-insert"_s, file, u"pw"_s, QString::number(perProcess), u"A"_s, u"20"_s});
    auto second = startDriver({u"protected-insert"_s, file, u"pw"_s, QString::number(perProcess), u"B"_s, u"20"_s});
    expectFinished(*first);
    expectFinished(*second);

    // Opened only after both drivers have exited, so the read covers all their inserts.
    auto owner = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(owner.ok()) << owner.error().text.toStdString();
    Table<DriverEntry> table;
    ASSERT_TRUE(table.open(owner.value()->connection().value()).ok());
    auto rows = table.read({});
    ASSERT_TRUE(rows.ok());
    QSet<QString> titles;
    QSet<qint32> numbers;
    for (const auto &row : rows.value()) {
        titles.insert(row.rec.TITLE);
        numbers.insert(row.rec.NUMBER);
    }
    // Sets are compared because the two processes may interleave in any order. With 15 inserts
    // each, the titles run from "A 0" to "A 14" and from "B 0" to "B 14".
    QSet<QString> expected;
    for (int i = 0; i < perProcess; ++i)
        expected << u"A %1"_s.arg(i) << u"B %1"_s.arg(i);
    EXPECT_EQ(titles, expected);
    // 30 distinct numbers mean that no number was given out twice across the processes.
    EXPECT_EQ(numbers.size(), 2 * perProcess);
    table.close();
    ProtectedFile::closeAll();
}

TEST(StorageProcesses, AWriteInThisProcessSeesWhatAnotherProcessStored)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"arch.dat"_s);
    auto owner = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(owner.ok());
    Table<DriverEntry> table;
    ASSERT_TRUE(table.open(owner.value()->connection().value()).ok());
    DriverEntry mine{0, u"mine before"_s};
    ASSERT_TRUE(table.insert(mine).ok());

    // Another process writes while this one holds its image open.
    auto other = startDriver({u"protected-insert"_s, file, u"pw"_s, u"2"_s, u"other"_s, u"0"_s});
    expectFinished(*other);

    DriverEntry after{0, u"mine after"_s};
    // This insert must first take in the other process's two records. Working from the older image
    // would give NUMBER 2 and could overwrite them.
    ASSERT_TRUE(table.insert(after).ok());
    EXPECT_EQ(after.NUMBER, 4);   // numbered after the other process's records
    table.close();
    ProtectedFile::closeAll();

    auto reopened = ProtectedFile::open(file, u"pw"_s);
    ASSERT_TRUE(reopened.ok());
    Table<DriverEntry> again;
    ASSERT_TRUE(again.open(reopened.value()->connection().value()).ok());
    auto rows = again.read({});
    ASSERT_TRUE(rows.ok());
    QStringList titles;
    for (const auto &row : rows.value())
        titles << row.rec.TITLE;
    EXPECT_EQ(titles, (QStringList{u"mine before"_s, u"other 0"_s, u"other 1"_s, u"mine after"_s}));
    again.close();
    ProtectedFile::closeAll();
}

} // namespace
