/*
 * Tests the work done around the program's start and end: choosing the folder of lf.dat, judging
 * the installation, writing cached list layouts to lf.dat and telling a listener that the main
 * window closes. Scripted message boxes stand in for the user, so the tests can read the exact
 * text shown and also prove silence. The command line, the lf.dat path, the shared cache database
 * and the close handler are process-wide, so the tests put them back when done.
 */
#include <gtest/gtest.h>

#include <vector>

#include <dlfcn.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/datadictionary.h"
#include "core/programstartup.h"
#include "core/tablemanagers.h"
#include "platform/commandline.h"
#include "platform/curlapi.h"
#include "platform/database.h"
#include "support/scriptedmessagebox.h"

using namespace Qt::StringLiterals;

namespace {

// The folder chosen when no usable one is given. The tests delete it with all its content, so the
// run needs a data location that holds nothing worth keeping.
QString fallbackFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/TarveloData/Vesk"_s;
}

// ---------------------------------------------------------------- FPATH ----

class ListFormatFileTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(fallbackFolder()).removeRecursively(); }
    // The command line is global; an fpath switch left in it would steer the tests that follow.
    void TearDown() override
    {
        CommandLine::setGlobal(CommandLine());
        QDir(fallbackFolder()).removeRecursively();
    }
};

TEST_F(ListFormatFileTest, ExistingFolderIsUsedWithOrWithoutTrailingSeparator)
{
    ScriptedMessageBox boxes;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString expected = QDir::cleanPath(dir.path() + u"/lf.dat"_s);
    // The bare path, a trailing slash and surrounding spaces must all lead to the same file.
    for (const QString &given : QStringList{dir.path(), dir.path() + u'/', u"  "_s + dir.path() + u"  "_s}) {
        SCOPED_TRACE(given.toStdString());
        EXPECT_EQ(GetListFormatFile(u"Vesk"_s, given), expected);
    }
    // A backslash is a folder separator.
    QDir(dir.path()).mkpath(u"lists/vesk"_s);
    EXPECT_EQ(GetListFormatFile(u"Vesk"_s, dir.path() + u"\\lists\\vesk"_s), dir.path() + u"/lists/vesk/lf.dat"_s);
    EXPECT_EQ(boxes.count(), 0);
    // A usable folder must not cause the user folder to be made as a side effect.
    EXPECT_FALSE(QFileInfo::exists(fallbackFolder()));
}

TEST_F(ListFormatFileTest, MissingFolderIsReportedOnceAndTheUserFolderIsUsed)
{
    ScriptedMessageBox boxes;
    // The answer is queued first because the box appears inside the call below.
    boxes.answer(1);
    const QString missing = QDir::current().absoluteFilePath(u"no/such/folder"_s);
    EXPECT_EQ(GetListFormatFile(u"Vesk"_s, missing), fallbackFolder() + u"/lf.dat"_s);

    ASSERT_EQ(boxes.count(), 1);
    const MessageRequest box = boxes.last();
    EXPECT_EQ(box.caption, u"Внимание !"_s);
    // The message names the folder with a closing slash, although the path was passed without one.
    EXPECT_EQ(box.text, u"Нет доступа к папке хранения файлов с настройками форматов списков программы !|"
                        u"Проблемная папка: "_s
                            + missing
                            + u"/||Для хранения файлов с настройками будет использована рабочая папка пользователя.|"_s);
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    EXPECT_EQ(box.buttonCaptions(), QStringList{u"Увидел(а)"_s});
    EXPECT_TRUE(QFileInfo(fallbackFolder()).isDir());
    // The refused folder is only reported; it must not be created.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(ListFormatFileTest, FirstStartCreatesTheUserFolderFromTheCommandLine)
{
    ScriptedMessageBox boxes;
    ASSERT_FALSE(QFileInfo::exists(fallbackFolder()));
    // No FPATH on the command line (only other arguments).
    CommandLine::setGlobal(CommandLine({u"/usr/bin/mervo"_s, u"RAM=/tmp"_s}));
    EXPECT_EQ(GetListFormatFile(u"Vesk"_s), fallbackFolder() + u"/lf.dat"_s);
    EXPECT_TRUE(QFileInfo(fallbackFolder()).isDir());

    // The global switch is the one read.
    QTemporaryDir dir;
    // The switch is written in lower case here, so the lookup has to accept that spelling too.
    CommandLine::setGlobal(CommandLine({u"/usr/bin/mervo"_s, u"fpath="_s + dir.path()}));
    EXPECT_EQ(GetListFormatFile(u"Vesk"_s), QDir::cleanPath(dir.path() + u"/lf.dat"_s));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ListFormatFileTest, UnmakeableUserFolderFallsBackToTheCurrentFolderSilently)
{
    ScriptedMessageBox boxes;
    // A file where the folder should go: the folder cannot be made.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(base);
    // The whole parent goes, not just the Vesk folder, because the blocking file needs its name.
    QDir(base + u"/TarveloData"_s).removeRecursively();
    QFile blocker(base + u"/TarveloData"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_EQ(GetListFormatFile(u"Vesk"_s, {}), QDir::current().absoluteFilePath(u"lf.dat"_s));
    EXPECT_EQ(boxes.count(), 0);
    // TearDown removes only the Vesk folder below this name, so a blocker left here would keep
    // later tests from making the user folder.
    QFile::remove(base + u"/TarveloData"_s);
}

// ------------------------------------------------------ installation check --

// Stand-ins for the loaded libraries, in the test's own folder.
QString libraryFile(const QString &name)
{
    const QString path = QDir::current().absoluteFilePath(name);
    QFile file(path);
    // Opening for writing creates an empty file; one that already exists is left as it is.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    return path;
}

// A set of facts that passes the check. Each test changes one thing in its own copy, so a box can
// be traced to that change.
InstallationFacts soundFacts()
{
    InstallationFacts f;
    f.programPath = u"/opt/mervo/mervo"_s;
    f.qtBuildVersion = u"6.4.2"_s;
    f.qtRuntimeVersion = u"6.4.2"_s;
    f.libraries = {
        {u"libsqlite3.so.0"_s, libraryFile(u"libsqlite3.so.0"_s), u"3.40.1"_s, u"3.40.1"_s, true},
        {u"libpugixml.so.1"_s, libraryFile(u"libpugixml.so.1"_s), {}, {}, true},
    };
    return f;
}

TEST(InstallationCheckTest, QtOfAnotherMajorOrOlderStopsTheProgram)
{
    struct Case
    {
        const char *runtime;
        bool stops;
    };
    // Against a build with 6.4.2, a runtime passes when it has the same major version and is not
    // older. So 6.5.0 passes, while 6.4.1 is too old and 7.0.0 has another major version. An
    // unknown, empty version stops the program as well.
    for (const Case &c : {Case{"6.4.2", false}, Case{"6.5.0", false}, Case{"6.4.1", true}, Case{"7.0.0", true},
                          Case{"5.15.2", true}, Case{"", true}}) {
        SCOPED_TRACE(c.runtime);
        InstallationFacts f = soundFacts();
        // Without libraries only the Qt versions can raise a box.
        f.libraries.clear();
        f.qtRuntimeVersion = QString::fromLatin1(c.runtime);
        const auto box = ProgramStartUp::installationProblem(f);
        ASSERT_EQ(box.has_value(), c.stops);
        if (box) {
            EXPECT_EQ(box->caption, u"Нарушена целостность программы"_s);
            EXPECT_EQ(box->text, u"У нас проблема !     ."_s);
            EXPECT_EQ(box->icon, MessageIcon::Warning);
            EXPECT_EQ(box->buttonCaptions(), QStringList{u"  &1. Переустановите программу ! ."_s});
        }
    }
}

TEST(InstallationCheckTest, LibraryOfAnotherBuildShowsBothVersions)
{
    InstallationFacts f = soundFacts();
    f.libraries[0].runtimeVersion = u"3.31.1"_s;
    const auto box = ProgramStartUp::installationProblem(f);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, u"У нас проблема"_s);
    // The hexadecimal form gives each part of the version one byte: 3.40.1 is 03 28 01 and 3.31.1
    // is 03 1F 01. The program's line shows the build version, the library's line the one found at
    // run time.
    EXPECT_EQ(box->text, u"Нарушена целостность библиотек программы !|Различные версии сборки программы и библиотек.||"
                         u"/opt/mervo/mervo|Версия: 0x032801  ( 3.40.1 )||"
                         u""_s + f.libraries[0].path + u"|Версия: 0x031F01  ( 3.31.1 )||"
                         u"Выполните пожалуйста переустановку программы."_s);
    EXPECT_EQ(box->buttonCaptions(), QStringList{u"&1. Закрыть"_s});

    // A newer library of the same major version is accepted.
    f.libraries[0].runtimeVersion = u"3.45.0"_s;
    EXPECT_FALSE(ProgramStartUp::installationProblem(f).has_value());
}

TEST(InstallationCheckTest, MissingLibraryOrProgramFileNamesTheFile)
{
    const QString head = u"Нарушена целостность файлов программы !||В папке из которой запущена программа:|"
                         u"/opt/mervo/mervo||Нет файла: "_s;
    const QString tail = u"||Выполните пожалуйста переустановку программы."_s;

    InstallationFacts f = soundFacts();
    // libraryFile has put a file at this path; the flag alone makes the library count as missing.
    f.libraries[1].present = false;
    auto box = ProgramStartUp::installationProblem(f);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, u"У нас проблема"_s);
    EXPECT_EQ(box->text, head + u"libpugixml.so.1"_s + tail);

    // A library without version information passes when present.
    f = soundFacts();
    EXPECT_FALSE(ProgramStartUp::installationProblem(f).has_value());

    // Nothing may exist at this path for the test to work. The box shows just the file name,
    // without the help folder.
    f.requiredFiles = {QDir::current().absoluteFilePath(u"help/Main.htm"_s)};
    box = ProgramStartUp::installationProblem(f);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, head + u"Main.htm"_s + tail);
    EXPECT_EQ(box->buttonCaptions(), QStringList{u"&1. Закрыть"_s});
}

// The pointer leads into facts.libraries, so the caller must keep the facts alive and unchanged
// while using it. Returns null when no entry has that name.
const LibraryFacts *findLibrary(const InstallationFacts &facts, const QString &fileName)
{
    for (const LibraryFacts &lib : facts.libraries)
        if (lib.fileName == fileName)
            return &lib;
    return nullptr;
}

bool inProcess(const char *fileName)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does not
    // load it. A successful call still adds a reference, which dlclose gives back.
    void *handle = dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(InstallationCheckTest, ThisProcessIsSound)
{
    // Taken before the facts are gathered, because another test in the same process may already
    // have loaded libcurl.
    const bool curlLoaded = CurlApi::isLoaded();
    // Libraries that nothing at start calls are found, not loaded.
    const char *const unused[] = {"libxlsxwriter.so.4", "libzip.so.4", "libcjson.so.1"};
    // Libraries that were already in the process say nothing about what installationFacts loads,
    // so only the absent ones are checked again at the end.
    std::vector<const char *> notLoaded;
    for (const char *name : unused)
        if (!inProcess(name))
            notLoaded.push_back(name);
    const InstallationFacts f = ProgramStartUp::installationFacts({});
    // Adding a library to the check, or removing one, means changing this number.
    EXPECT_EQ(f.libraries.size(), 7);
    for (const LibraryFacts &lib : f.libraries) {
        SCOPED_TRACE(lib.fileName.toStdString());
        EXPECT_TRUE(lib.present);
        EXPECT_FALSE(lib.path.isEmpty());
    }
    const auto box = ProgramStartUp::installationProblem(f);
    EXPECT_FALSE(box.has_value()) << (box ? box->text.toStdString() : std::string());
    // libcurl is found without being opened: the start does not pay for it.
    ASSERT_NE(findLibrary(f, u"libcurl.so.4"_s), nullptr);
    EXPECT_TRUE(QFileInfo(findLibrary(f, u"libcurl.so.4"_s)->path).isFile());
    if (!curlLoaded) {
        EXPECT_FALSE(CurlApi::isLoaded());
    }
    for (const char *name : notLoaded)
        EXPECT_FALSE(inProcess(name)) << name;
}

TEST(InstallationCheckTest, LoadedLibcurlIsComparedWithTheBuild)
{
    // Loading comes first, so that the facts can hold the version the library itself reports.
    const Result<const CurlFunctions *> api = CurlApi::load();
    ASSERT_TRUE(api.ok()) << api.error().text.toStdString();
    const InstallationFacts f = ProgramStartUp::installationFacts({});
    const LibraryFacts *curl = findLibrary(f, u"libcurl.so.4"_s);
    ASSERT_NE(curl, nullptr);
    // The two versions have separate sources: this one is the macro of the header compiled in, the
    // next comes from the loaded library.
    EXPECT_EQ(curl->buildVersion, QStringLiteral(LIBCURL_VERSION));
    EXPECT_EQ(curl->runtimeVersion, QString::fromLatin1((*api)->version_info(CURLVERSION_NOW)->version));
    EXPECT_TRUE(curl->present);
    EXPECT_FALSE(ProgramStartUp::installationProblem(f).has_value());
}

// ------------------------------------------------------- layout flush ------

class FlushListFormatsTest : public ::testing::Test
{
protected:
    // Every test starts with an empty cache, since BrwMem lives in a shared database that outlasts
    // a single fixture.
    void SetUp() override
    {
        DataDictionary::setDataFolder({});
        m_lf = QDir::current().absoluteFilePath(u"lf.dat"_s);
        setLfPath(m_lf);
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
    }
    void TearDown() override
    {
        // The managers go first, so their tables are no longer in use when the shared database is
        // dropped.
        m_tables.reset();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        setLfPath({});
    }

    // The cache is reached through m_tables, which lives until TearDown, while the helpers for
    // lf.dat use short-lived managers of their own.
    Table<BrwMem> &cache()
    {
        auto t = m_tables->table<BrwMem>();
        EXPECT_TRUE(t.ok()) << t.error().text.toStdString();
        return *t.value();
    }
    void cacheLayout(BrwMem rec)
    {
        auto r = cache().insert(rec);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(r.ok()) << r.error().text.toStdString();
    }
    // lf.dat written directly, as a previous run left it; `extraSql` adds
    // triggers that watch or refuse writes.
    void storeLayouts(const QList<BrwSet> &records, const char *extraSql = nullptr)
    {
        {
            // The inner block ends the life of these managers before the helper returns, ahead of
            // the flush under test.
            TableManagers tables;
            tables.setListFormatPath(m_lf);
            auto t = tables.table<BrwSet>();
            ASSERT_TRUE(t.ok()) << t.error().text.toStdString();
            for (BrwSet rec : records) {
                ASSERT_TRUE(t.value()->insert(rec).ok());
            }
            // Run after the inserts, so the seed records do not fire the triggers and do not
            // appear in the log.
            if (extraSql) {
                ASSERT_TRUE(t.value()->database()->exec(extraSql).ok());
            }
        }
    }
    QList<BrwSet> storedLayouts()
    {
        QList<BrwSet> out;
        TableManagers tables;
        tables.setListFormatPath(m_lf);
        auto t = tables.table<BrwSet>();
        EXPECT_TRUE(t.ok());
        if (!t)
            return out;
        // Reading by BYID sorts the records by IDBROWSE, and the tests rely on that when they
        // index the result.
        auto rows = t.value()->read(KeyRead<BrwSet>{.key = BrwSet::BYID});
        EXPECT_TRUE(rows.ok());
        for (const auto &row : rows.value())
            out.append(row.rec);
        return out;
    }
    // Lists the ids in the order they were written. It needs an lf.dat prepared with watchWrites,
    // which creates the writes table.
    QStringList loggedWrites()
    {
        QStringList out;
        auto db = Database::open(m_lf);
        EXPECT_TRUE(db.ok());
        sqlite3_stmt *s = db.value()->statement("SELECT id FROM writes ORDER BY rowid");
        while (s && sqlite3_step(s) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
        if (s)
            sqlite3_reset(s);
        return out;
    }
    qsizetype cachedCount() { return cache().read(KeyRead<BrwMem>{.key = BrwMem::BYID}).value().size(); }

    // The fixed fields hold nonzero values, so one that gets lost on the way to lf.dat shows up in
    // a comparison.
    static BrwMem mem(const char *id, const char *cur, quint8 font = 11)
    {
        BrwMem m;
        m.IDBROWSE = QString::fromLatin1(id);
        m.DEFFORMAT = u"design of "_s + m.IDBROWSE;
        m.CURFORMAT = QString::fromLatin1(cur);
        m.FSETUP = 1;
        m.GRIDCOLOR = 9;
        m.BARCOLOR = 3;
        m.HLINE = 9;
        m.FONTSIZE = font;
        m.FONTCOD = 1;
        m.WHEELSCROLL = 40;
        return m;
    }
    // Builds the record a flush should store for a cached one. ZB1 and ZS1 have no source in
    // BrwMem and keep their defaults. A field added to the flush has to be added here too.
    static BrwSet set(const BrwMem &m)
    {
        BrwSet s;
        s.IDBROWSE = m.IDBROWSE;
        s.DEFFORMAT = m.DEFFORMAT;
        s.CURFORMAT = m.CURFORMAT;
        s.FSETUP = m.FSETUP;
        s.GRIDCOLOR = m.GRIDCOLOR;
        s.BARCOLOR = m.BARCOLOR;
        s.HLINE = m.HLINE;
        s.FONTSIZE = m.FONTSIZE;
        s.FONTCOD = m.FONTCOD;
        s.WHEELSCROLL = m.WHEELSCROLL;
        return s;
    }

    QString m_lf;
    // Held by pointer so that TearDown can release it before dropping the database; a plain member
    // would live until after TearDown.
    std::unique_ptr<TableManagers> m_tables = std::make_unique<TableManagers>();
};

// SQLite fires the update trigger even if the new values equal the old ones, so a needless rewrite
// is logged as well.
constexpr char watchWrites[] =
    "CREATE TABLE writes(id TEXT);"
    "CREATE TRIGGER log_insert AFTER INSERT ON BrwSet BEGIN INSERT INTO writes VALUES(NEW.IDBROWSE); END;"
    "CREATE TRIGGER log_update AFTER UPDATE ON BrwSet BEGIN INSERT INTO writes VALUES(NEW.IDBROWSE); END;";

TEST_F(FlushListFormatsTest, EmptyCacheLeavesLfDatUntouched)
{
    ScriptedMessageBox boxes;
    ASSERT_TRUE(FlushListFormats().ok());
    // With nothing to store, the flush must not even create the file.
    EXPECT_FALSE(QFileInfo::exists(m_lf));

    storeLayouts({set(mem("BrwVesk", "@s20"))});
    const QFileInfo before(m_lf);
    ASSERT_TRUE(before.exists());
    const qint64 size = before.size();
    const QDateTime modified = before.lastModified();
    ASSERT_TRUE(FlushListFormats().ok());
    const QFileInfo after(m_lf);
    EXPECT_EQ(after.size(), size);
    EXPECT_EQ(after.lastModified(), modified);
    // A write-ahead log left beside the file would betray an access that size and time may not
    // show.
    EXPECT_FALSE(QFileInfo::exists(m_lf + u"-wal"_s));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FlushListFormatsTest, WritesNewAndChangedLayoutsOnlyAndEmptiesTheCache)
{
    ScriptedMessageBox boxes;
    // These two fields exist only in lf.dat. They survive only if the flush changes the stored row
    // and does not replace it with one built from the cache.
    BrwSet keptReserved = set(mem("BrwChanged", "@s10"));
    keptReserved.ZB1 = 7;
    keptReserved.ZS1 = u"reserved"_s;
    storeLayouts({set(mem("BrwEqual", "@s20")), keptReserved, set(mem("BrwBlank", "@s30"))}, watchWrites);

    cacheLayout(mem("BrwEqual", "@s20"));
    cacheLayout(mem("BrwChanged", "@s12", 14));
    cacheLayout(mem("BrwNew", "@s40"));
    cacheLayout(mem("BrwBlank", ""));              // a blank current format is never written
    // A record with a current format but no default format must be skipped too.
    BrwMem noDesign = mem("BrwNoDesign", "@s50");
    noDesign.DEFFORMAT.clear();
    cacheLayout(noDesign);

    ASSERT_TRUE(FlushListFormats().ok());
    EXPECT_EQ(boxes.count(), 0);
    // BrwEqual is missing from the log because its cached layout matches the stored one.
    EXPECT_EQ(loggedWrites(), (QStringList{u"BrwChanged"_s, u"BrwNew"_s}));

    const QList<BrwSet> stored = storedLayouts();
    // Three seeded records and BrwNew; BrwNoDesign never arrives.
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[0].IDBROWSE, u"BrwBlank"_s);
    EXPECT_EQ(stored[0].CURFORMAT, u"@s30"_s);
    EXPECT_EQ(stored[1].IDBROWSE, u"BrwChanged"_s);
    EXPECT_EQ(stored[1].CURFORMAT, u"@s12"_s);
    EXPECT_EQ(stored[1].FONTSIZE, 14);
    EXPECT_EQ(stored[1].ZB1, 7);
    EXPECT_EQ(stored[1].ZS1, u"reserved"_s);
    EXPECT_EQ(stored[3].IDBROWSE, u"BrwNew"_s);
    EXPECT_EQ(stored[3], set(mem("BrwNew", "@s40")));
    // Skipped records leave the cache as well, not just the written ones.
    EXPECT_EQ(cachedCount(), 0);
}

TEST_F(FlushListFormatsTest, FailedWriteRollsEverythingBack)
{
    ScriptedMessageBox boxes;
    boxes.answer(1);
    storeLayouts({set(mem("BrwOld", "@s10"))},
                 "CREATE TRIGGER refuse BEFORE INSERT ON BrwSet WHEN NEW.IDBROWSE = 'BrwBad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // BrwAaa precedes the refused BrwBad both by id and by insertion, so its write has to be
    // undone, not merely left out.
    cacheLayout(mem("BrwAaa", "@s20"));
    cacheLayout(mem("BrwBad", "@s30"));
    cacheLayout(mem("BrwOld", "@s99"));

    EXPECT_FALSE(FlushListFormats().ok());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, u"Сообщение"_s);
    EXPECT_EQ(boxes.last().text, u"Не удалось записать настройки форматов списков !"_s);
    EXPECT_EQ(boxes.last().buttonCaptions(), QStringList{u"&1. Закрыть"_s});

    const QList<BrwSet> stored = storedLayouts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], set(mem("BrwOld", "@s10")));
    // The cache is emptied after a failure too, so these layouts are not kept for another try.
    EXPECT_EQ(cachedCount(), 0);
}

TEST_F(FlushListFormatsTest, LockedFileIsReportedAndNothingWritten)
{
    ScriptedMessageBox boxes;
    boxes.answer(1);
    storeLayouts({set(mem("BrwOld", "@s10"))});
    cacheLayout(mem("BrwNew", "@s20"));

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(m_lf).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, which makes this
    // connection a second program busy with the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto result = FlushListFormats(0);
    // The lock is released before any check, so a failing ASSERT cannot leave it in place and
    // storedLayouts can read the file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);

    EXPECT_FALSE(result.ok());
    ASSERT_EQ(boxes.count(), 1);
    // Being unable to start writing has its own text, different from the one for a write that
    // fails midway.
    EXPECT_EQ(boxes.last().text, u"Нет доступа для записи настроек форматов списков !"_s);
    EXPECT_EQ(boxes.last().caption, u"Сообщение"_s);
    EXPECT_EQ(storedLayouts().size(), 1);
    EXPECT_EQ(cachedCount(), 0);
}

TEST(NotifyMainCloseTest, RunsTheInstalledHandler)
{
    int calls = 0;
    NotifyMainClose();   // nobody listening: nothing happens
    setMainCloseHandler([&] { ++calls; });
    NotifyMainClose();
    EXPECT_EQ(calls, 1);
    // The handler is global and refers to the local calls, so it must be removed before the test
    // ends.
    setMainCloseHandler({});
    NotifyMainClose();
    EXPECT_EQ(calls, 1);
}

} // namespace
