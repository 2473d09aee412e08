/*
 * Checks how the client-bank settings are loaded from and saved to an INI file. Most tests give
 * load and save a path in a temporary folder; the first two use the default path, which belongs to
 * the user running them. Saved files are also read through plain QSettings, so a mistake shared by
 * load and save would not go unnoticed. The failure tests expect the same message whatever the
 * cause, and a full disk must leave the old file as it was.
 */
#include "payments/clientbanksettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/fullfilesystem.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The file is removed first, since another test may have left one at the default path. A missing
// file is no error: load returns the defaults.
TEST(ClientBankSettings, DefaultsWithoutAFile)
{
    QFile::remove(ClientBankSettings::filePath());
    const ClientBankSettings s = ClientBankSettings::load();
    EXPECT_EQ(s.MinusD, 0);
    EXPECT_EQ(s.PlusD, 1);
    EXPECT_EQ(s.CheckClient, true);
    EXPECT_EQ(s.FColor1, false);
    EXPECT_EQ(s.Color1, 0);
    EXPECT_EQ(s.FileExport, QDir::homePath() + u"/Documents/qqq.txt"_s);
}

TEST(ClientBankSettings, RoundTripInTheConfigurationFolder)
{
    ClientBankSettings s;
    // All six values differ from their defaults, so a field lost on the way to the file or back
    // makes the comparison fail.
    s.MinusD = 3;
    s.PlusD = 7;
    s.FileExport = QDir::homePath() + u"/Банк/выгрузка 1.txt"_s;
    s.CheckClient = false;
    s.FColor1 = true;
    s.Color1 = 35;
    ASSERT_TRUE(s.save().ok());

    const QString path = ClientBankSettings::filePath();
    EXPECT_EQ(QFileInfo(path).fileName(), u"CB_ORLAM.ini"_s);
    EXPECT_TRUE(QFileInfo::exists(path));
    // Not the working folder: another working folder finds the same file.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(u"CB_ORLAM.ini"_s)));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The working folder belongs to the whole process. It is put back before the temporary folder
    // goes away, and the checks in between are expectations, not assertions, so a failure cannot
    // skip that step.
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    EXPECT_EQ(ClientBankSettings::filePath(), path);
    EXPECT_EQ(ClientBankSettings::load(), s);
    QDir::setCurrent(before);

    // The keys as the settings file names them, in section SetSoft.
    const QSettings raw(path, QSettings::IniFormat);
    EXPECT_EQ(raw.value(u"SetSoft/MinusD"_s).toString(), u"3"_s);
    EXPECT_EQ(raw.value(u"SetSoft/PlusD"_s).toString(), u"7"_s);
    EXPECT_EQ(raw.value(u"SetSoft/FileExport"_s).toString(), s.FileExport);
    // Booleans are stored as 0 and 1, not as the words QSettings would write for a bool.
    EXPECT_EQ(raw.value(u"SetSoft/CheckClient"_s).toString(), u"0"_s);
    EXPECT_EQ(raw.value(u"SetSoft/FColor1"_s).toString(), u"1"_s);
    EXPECT_EQ(raw.value(u"SetSoft/Color1"_s).toString(), u"35"_s);
}

// Each value fails by itself and falls back to its own default: "abc" turns CheckClient to true,
// while "2" turns FColor1 to false. The number 1000000 is one above the largest day count, and 36
// one above the largest colour, as 35 passes in the round trip.
TEST(ClientBankSettings, ValuesOutOfRangeReadAsDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"CB_ORLAM.ini"_s);
    {
        // The inner block matters: QSettings writes its changes out when destroyed, and load must
        // find them on disk.
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(u"SetSoft/MinusD"_s, u"-3"_s);
        raw.setValue(u"SetSoft/PlusD"_s, u"1000000"_s);
        raw.setValue(u"SetSoft/CheckClient"_s, u"abc"_s);
        raw.setValue(u"SetSoft/FColor1"_s, u"2"_s);
        raw.setValue(u"SetSoft/Color1"_s, u"36"_s);
        raw.setValue(u"SetSoft/FileExport"_s, u"   "_s);
    }
    EXPECT_EQ(ClientBankSettings::load(path), ClientBankSettings{});

    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(u"SetSoft/MinusD"_s, u"999999"_s);
        raw.setValue(u"SetSoft/Color1"_s, u"0"_s);
        // A name that is too long is cut, not replaced by the default: of 300 letters the first
        // 255 remain.
        raw.setValue(u"SetSoft/FileExport"_s, QString(300, u'ф'));
    }
    const ClientBankSettings s = ClientBankSettings::load(path);
    EXPECT_EQ(s.MinusD, 999999);
    EXPECT_EQ(s.FileExport, QString(255, u'ф'));
}

TEST(ClientBankSettings, AFailedSaveIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder the file should go into is a file.
    QFile blocker(dir.filePath(u"folder"_s));
    // A regular file where a folder is needed makes the save fail for every user, root included,
    // which a read-only mode would not do.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Result<void> r = ClientBankSettings{}.save(dir.filePath(u"folder/CB_ORLAM.ini"_s));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, u"Не удалось сохранить настройку операции !"_s);
}

// The export file name is any path the user picks: it comes back exactly as
// it was saved. Each case writes a file of its own, so no reader caches it.
TEST(ClientBankSettings, AnyFileNameReadsBackUnchanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each name holds something the INI format treats specially: separators, comment signs,
    // quotes, backslashes, outer blanks, or the "@" that QSettings puts before encoded values. The
    // literal with \x01 is split in two so that the compiler does not read the 7 as part of the
    // escape.
    const QString names[] = {
        u"/home/user/Банк/выгрузка 1.txt"_s,
        u"/tmp/a,b;c=d #e.txt"_s,
        u"C:\\Data\\\"quoted\" name.txt"_s,
        u"@Variant(x)"_s,
        u"@@start"_s,
        u"@ByteArray(abc)"_s,
        u"  outer blanks  "_s,
        u"tab\there\x01" "7bell"_s,
        u"ends with backslash\\"_s,
    };
    int n = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(u"case%1.ini"_s.arg(++n));
        ClientBankSettings s;
        s.FileExport = name;
        s.MinusD = 12;
        ASSERT_TRUE(s.save(path).ok());
        const QSettings raw(path, QSettings::IniFormat);
        EXPECT_EQ(raw.value(u"SetSoft/FileExport"_s).toString(), name);
        EXPECT_EQ(raw.value(u"SetSoft/MinusD"_s).toString(), u"12"_s);
        // Six keys and no more: a name that broke out of its line could add another.
        EXPECT_EQ(raw.allKeys().size(), 6);
    }
}

TEST(ClientBankSettings, SavingKeepsTheRestOfTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"CB_ORLAM.ini"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old FileExport runs over two lines, so both must go when it is replaced. PlusD has
        // blanks around its "=", and if save missed that spelling, the old 9 could win over the
        // new 3. Own is a foreign key inside the section that save rewrites.
        f.write("[Other]\r\nName=\"kept, as is\"\r\n\r\n[SetSoft]\r\nMinusD=5\r\nOwn=mine\r\n"
                "FileExport=old\\\r\ncontinued\r\nPlusD = 9\r\n\r\n[Last]\r\nX=1\r\n");
    }
    ClientBankSettings s;
    s.MinusD = 2;
    s.PlusD = 3;
    s.FileExport = u"/tmp/new.txt"_s;
    ASSERT_TRUE(s.save(path).ok());

    EXPECT_EQ(ClientBankSettings::load(path), s);
    const QSettings raw(path, QSettings::IniFormat);
    EXPECT_EQ(raw.value(u"Other/Name"_s).toString(), u"kept, as is"_s);
    EXPECT_EQ(raw.value(u"SetSoft/Own"_s).toString(), u"mine"_s);
    EXPECT_EQ(raw.value(u"Last/X"_s).toString(), u"1"_s);
    QStringList keys = raw.allKeys();
    // Sorted so that the comparison does not depend on where save put the keys. The list is six
    // settings plus the three foreign keys.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"Last/X"_s, u"Other/Name"_s, u"SetSoft/CheckClient"_s, u"SetSoft/Color1"_s,
                                 u"SetSoft/FColor1"_s, u"SetSoft/FileExport"_s, u"SetSoft/MinusD"_s,
                                 u"SetSoft/Own"_s, u"SetSoft/PlusD"_s}));
}

TEST(ClientBankSettings, FullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"CB_ORLAM.ini"_s);
    ClientBankSettings old;
    old.MinusD = 4;
    ASSERT_TRUE(old.save(path).ok());
    const QByteArray before = fileBytes(path);

    ClientBankSettings changed;
    // The new values take more room than the old ones, so even space for exactly the old file, the
    // last of the three sizes below, is too little.
    changed.MinusD = 999999;
    changed.FileExport = u"/home/user/Документы/длинное имя файла выгрузки.txt"_s;
    for (qint64 room : {qint64(0), before.size() / 2, before.size()}) {
        SCOPED_TRACE(room);
        // Kept outside the block so that the checks, which read the folder again, run after the
        // full disk has been lifted.
        Result<void> r;
        {
            FullFileSystem full(room);
            ASSERT_TRUE(full.active());
            r = changed.save(path);
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().text, u"Не удалось сохранить настройку операции !"_s);
        EXPECT_EQ(r.error().argValue(u"File"_s), path);
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(folderEntries(dir.path()), QStringList{u"CB_ORLAM.ini"_s});
    }
}

} // namespace
