/*
 * Checks how the data folder is prepared: CreateNewBase makes the table files and fills the
 * directories with first records, and openDataFolder creates, accepts or refuses vesk.dat. A test
 * sets up a state on disk, calls one of the two and examines the result through TableManagers or
 * through SQLite directly. Going through TableManagers creates a table that does not exist yet, so
 * tests that care about absent tables count rows in the file instead. Refusals are judged by
 * message number, error code and text, and by the file being left unchanged.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/brwmem.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/createnewbase.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/opendatafolder.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "platform/database.h"
#include "platform/errormanager.h"
#include "platform/protectedfile.h"
#include "platform/runtimeerrors.h"
#include "platform/workdate.h"

using namespace Qt::StringLiterals;

namespace {

// Each test runs in its own empty current folder, which is the data folder.
class NewBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { DataDictionary::setDataFolder({}); }
    void TearDown() override
    {
        // The table managers go first, then the protected files and the shared database, so that
        // no table of this test is in use when the next one starts in another folder.
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        // One test points the data folder elsewhere, and the setting is global, so it is put back.
        DataDictionary::setDataFolder({});
    }

    // Reads a whole table in the order of the given key and keeps just the records. If the table
    // cannot be opened, a failure is noted and an empty vector returned, so the caller's size
    // check fails instead of the read crashing.
    template <class R>
    std::vector<R> all(int key = 0)
    {
        std::vector<R> out;
        auto t = m_tables->table<R>();
        EXPECT_TRUE(t.ok()) << t.error().text.toStdString();
        if (!t)
            return out;
        auto rows = t.value()->read(KeyRead<R>{.key = key});
        EXPECT_TRUE(rows.ok());
        for (const auto &row : rows.value())
            out.push_back(row.rec);
        return out;
    }
    QString veskPath() const { return DataDictionary::filePath(Vesk::table()); }
    // The records of an inner table of vesk.dat, read straight from the file;
    // -1 when the table does not exist.
    int rowCount(const char *table)
    {
        auto db = Database::open(veskPath());
        EXPECT_TRUE(db.ok());
        if (!db)
            return -1;
        // The name is quoted as an SQL identifier. For a table that does not exist the prepare
        // step fails, and n keeps its -1.
        const QByteArray sql = "SELECT count(*) FROM \"" + QByteArray(table) + '"';
        sqlite3_stmt *s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db.value()->handle(), sql.constData(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        // SQLite accepts a null statement here, so this also covers a failed prepare. It must run
        // before the database handle is closed.
        sqlite3_finalize(s);
        return n;
    }

    std::unique_ptr<TableManagers> m_tables = std::make_unique<TableManagers>();
};

TEST_F(NewBaseTest, FirstStartCreatesEveryFileAndTheFirstRecords)
{
    auto created = CreateNewBase();
    ASSERT_TRUE(created.ok()) << created.error().text.toStdString();
    // The value tells whether first records were added; it is false when a main table already held
    // some.
    EXPECT_TRUE(created.value());

    for (const char *file : {"vesk.dat", "CdKBK.dat", "GrKBK.dat", "RArchive/RArchive.dat"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(QFileInfo::exists(QDir::current().absoluteFilePath(QString::fromLatin1(file))));
    }
    for (const char *inner : {"Vesk1", "Client2", "Chem1", "Sets1", "Rema1", "Vids1", "CVid1", "BIKCode4", "BIKTown2"}) {
        SCOPED_TRACE(inner);
        // An empty table gives 0 and passes; only an absent one gives -1.
        EXPECT_GE(rowCount(inner), 0);
    }

    // Inside a fixture the plain name SetUp means the gtest method, so the record type needs the
    // leading colons.
    EXPECT_EQ(all<::SetUp>().size(), 1u);
    EXPECT_EQ(all<CVid>().size(), 3u);
    EXPECT_EQ(all<Clients>().size(), 3u);
    EXPECT_EQ(all<Vid>().size(), 3u);
    EXPECT_EQ(all<Chem>().size(), 3u);
    EXPECT_EQ(all<Remark>().size(), 4u);
    EXPECT_EQ(all<Vesk>().size(), 0u);
    EXPECT_EQ(all<BIKCode>().size(), 0u);
}

// The expected record starts from a default-constructed one, so the comparison also proves that
// every field not set here keeps its default.
TEST_F(NewBaseTest, FirstSettingVariantHasTheFirstDefaultsAndTheCurrentVatRate)
{
    ASSERT_TRUE(CreateNewBase().ok());
    const std::vector<::SetUp> variants = all<::SetUp>(::SetUp::BY_AUTO);
    ASSERT_EQ(variants.size(), 1u);
    const ::SetUp &s = variants[0];

    ::SetUp expected;
    expected.AUTOX = 1;
    expected.CURRENTX = 1;
    expected.NAME = u"Текущая настройка"_s;
    expected.PAY_OUT_DEFAULT = 1;
    expected.CHEM_VID = 1;
    expected.PROJECT = 1;
    expected.PERIOD = 91;
    expected.KE = 1;
    expected.QU = 1;
    expected.FORMATDATE = 2;
    expected.RUR_UE = u"Р"_s;
    expected.NOPROTOCOL = 1;
    expected.NAME_NALOG_1 = u"НДС"_s;
    expected.PROCENT_NALOG_1 = 22.0;
    expected.NAME_NALOG_2 = u"в т.ч. НДС"_s;
    expected.PROCENT_NALOG_2 = 22.0;
    expected.NALOG_VID_2 = 1;
    expected.NDS = 22.0;
    expected.FORMATS = 4;
    expected.FORMATNOMERPP = 2;
    expected.PRINTNDS = 1;
    expected.CALC = 4;
    expected.L0 = 1;
    expected.L1 = 2;
    expected.L3 = 3;
    expected.L_KA = 4;
    expected.LNOPRINT = 5;
    expected.REGISTER = 1;
    expected.STR_11 = u"ИТОГО"_s;
    expected.STR_12 = u"НДС В ТОМ ЧИСЛЕ"_s;
    expected.STR_13 = u"ВСЕГО С НДС"_s;
    expected.STR_21 = u"ИТОГО БЕЗ НДС"_s;
    expected.STR_22 = u"НДС"_s;
    expected.STR_23 = u"ВСЕГО С НДС"_s;
    expected.LOGO = 1;
    expected.SETKOLVO = 1;
    expected.CHECKBANK = 1;
    expected.CASSATION = 1;
    expected.REQOST = 1;
    expected.ENDPOINT = 1;
    // Compares all fields at once; the two lines after it name the rate directly if that is what
    // differs.
    EXPECT_EQ(s, expected);
    EXPECT_EQ(s.PROCENT_NALOG_1, 22.0);
    EXPECT_EQ(s.NDS, 22.0);
}

TEST_F(NewBaseTest, DirectoriesHoldTheSampleRecords)
{
    // Taken before the base is made, because the sample projects carry the work date as their
    // start.
    const DayNumber today = GetWorkDate();
    ASSERT_TRUE(CreateNewBase().ok());

    // Reading by number fixes the order, so index 0 is the record numbered 1. The other
    // directories below are read the same way.
    const std::vector<CVid> groups = all<CVid>(CVid::BY_NUMBER);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].NUMBER, 1);
    EXPECT_EQ(groups[0].NAME, u"Предприятия"_s);
    EXPECT_EQ(groups[1].NAME, u"Клиенты"_s);
    EXPECT_EQ(groups[2].NAME, u"Поставщики"_s);

    const std::vector<Clients> clients = all<Clients>(Clients::BY_NUMBER);
    ASSERT_EQ(clients.size(), 3u);
    struct Expected
    {
        qint32 nomer;
        QString pay1, inn, kpp;
        quint8 home;
        qint32 cvid;
        QString name;
    };
    const Expected expected[] = {
        {1, u"Свои реквизиты"_s, u"1234567890"_s, u"123"_s, 1, 1, u"Фирма"_s},
        {2, u"Клиент"_s, u"1234554321"_s, u"0"_s, 0, 2, u"ООО"_s},
        {3, u"Поставщик"_s, u"1122334455"_s, u"312"_s, 0, 3, u"ЗАО"_s},
    };
    // CVID links each client to one of the groups checked above: client 1 to the first, client 2
    // to the second, client 3 to the third. HOME is set for the first client alone.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clients[i].NOMER, expected[i].nomer);
        EXPECT_EQ(clients[i].PAY_1, expected[i].pay1);
        EXPECT_EQ(clients[i].INN, expected[i].inn);
        EXPECT_EQ(clients[i].KPP, expected[i].kpp);
        EXPECT_EQ(clients[i].HOME, expected[i].home);
        EXPECT_EQ(clients[i].CVID, expected[i].cvid);
        EXPECT_EQ(clients[i].NAME, expected[i].name);
        EXPECT_TRUE(clients[i].BANK1.isEmpty());
        EXPECT_EQ(clients[i].BLACKLIS, 0);
    }

    const std::vector<Vid> projects = all<Vid>(Vid::BY_NUMBER);
    ASSERT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[0].NAME, u"Основной проект"_s);
    EXPECT_EQ(projects[1].NAME, u"Строительство"_s);
    EXPECT_EQ(projects[2].NAME, u"Торговля"_s);
    for (const Vid &v : projects) {
        // The record field is unsigned, hence the cast. The end date is left at 0.
        EXPECT_EQ(v.DATE_S, quint32(today));
        EXPECT_EQ(v.DATE_E, 0u);
    }

    const std::vector<Chem> kinds = all<Chem>(Chem::BY_NUMBER);
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0].NAME, u"Почтой"_s);
    EXPECT_EQ(kinds[1].NAME, u"Телеграфом"_s);
    EXPECT_EQ(kinds[2].NAME, u"Электронно"_s);

    const std::vector<Remark> templates = all<Remark>(Remark::BY_NUMBER);
    ASSERT_EQ(templates.size(), 4u);
    // "В том числе" names the included tax 2, "сверху" the added tax 1.
    const QString within = u"В том числе НДС $Проц_2$ $Сумма_2_12345$= руб."_s;
    // "расчета" followed by a no-break space.
    const QString added = u"$Имя_налога_1_12345$ из расчета"_s + QChar(0x00A0) + u"$Проц_1$ равен $Сумма_1_12345$= руб."_s;
    // Wording alternates by index while CALC changes after the second record, so each wording
    // occurs once with CALC 1 and once with 0. Index 2, for example, has the "within" text and
    // CALC 0.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(templates[size_t(i)].NUMBER, i + 1);
        EXPECT_EQ(templates[size_t(i)].NAME,
                  i % 2 == 0 ? u"НДС в том числе в сумме платежа"_s : u"НДС сверху от суммы платежа"_s);
        EXPECT_EQ(templates[size_t(i)].REMARK, i % 2 == 0 ? within : added);
        EXPECT_EQ(templates[size_t(i)].TYPE_INS, u"Добавить"_s);
        EXPECT_EQ(templates[size_t(i)].CALC, i < 2 ? 1 : 0);
    }
    // The no-break space belongs to the "added" wording; the other one has ordinary spaces.
    EXPECT_FALSE(templates[0].REMARK.contains(QChar(0x00A0)));
}

TEST_F(NewBaseTest, NothingIsAddedWhenAMainTableHoldsRecords)
{
    {
        // A separate TableManagers in its own block lets go of the tables before CreateNewBase
        // works on the same file.
        TableManagers tables;
        auto vesk = tables.table<Vesk>();
        ASSERT_TRUE(vesk.ok());
        Vesk doc;
        doc.DATEX = 80000;
        doc.YEAR = 2019;
        // One document is enough to stop the filling of all directories, even though those are
        // empty.
        ASSERT_TRUE(vesk.value()->insert(doc).ok());
    }
    auto created = CreateNewBase();
    ASSERT_TRUE(created.ok()) << created.error().text.toStdString();
    EXPECT_FALSE(created.value());
    EXPECT_EQ(all<::SetUp>().size(), 0u);
    EXPECT_EQ(all<Clients>().size(), 0u);
    EXPECT_EQ(all<Remark>().size(), 0u);
    EXPECT_EQ(all<Vesk>().size(), 1u);
    // The other files are still made.
    EXPECT_TRUE(QFileInfo::exists(u"CdKBK.dat"_s));
}

TEST_F(NewBaseTest, FailedWriteWritesNothingAndTheNextStartSucceeds)
{
    // An empty vesk.dat whose last directory refuses records, as a write
    // that fails half-way through (a full disk).
    {
        TableManagers tables;
        auto t = tables.table<Remark>();
        ASSERT_TRUE(t.ok());
        // The trigger aborts every insert into Rema1. That table was created by the call above,
        // outside the transaction of CreateNewBase, so it outlasts the rollback.
        ASSERT_TRUE(t.value()->database()->exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON Rema1 BEGIN SELECT RAISE(ABORT, 'disk full'); END;").ok());
    }
    auto created = CreateNewBase();
    // The other directories have been written by the time the templates are refused, so this shows
    // that the whole filling is one transaction.
    ASSERT_FALSE(created.ok());
    // The tables made inside the transaction are gone with it; none holds a record.
    EXPECT_EQ(rowCount("Rema1"), 0);
    for (const char *inner : {"Sets1", "CVid1", "Client2", "Vids1", "Chem1", "Vesk1"}) {
        SCOPED_TRACE(inner);
        // The value -1 means the table itself is absent: SQLite rolls back CREATE TABLE together
        // with the inserts.
        EXPECT_EQ(rowCount(inner), -1);
    }

    {
        auto db = Database::open(veskPath());
        ASSERT_TRUE(db.ok());
        // Removing the trigger stands for the disk having room again. The block ends the
        // connection before the next attempt.
        ASSERT_TRUE(db.value()->exec("DROP TRIGGER refuse").ok());
    }
    auto again = CreateNewBase();
    ASSERT_TRUE(again.ok()) << again.error().text.toStdString();
    // The empty Rema1 left from before does not count as an existing base, so the records are
    // added this time.
    EXPECT_TRUE(again.value());
    EXPECT_EQ(all<Remark>().size(), 4u);
    EXPECT_EQ(all<::SetUp>().size(), 1u);
}

TEST_F(NewBaseTest, FolderThatCannotBeMadeGivesTheCreationMessage)
{
    // A file stands where the data folder should be: nothing can be created
    // below it, whoever runs the test.
    QFile blocker(u"blocker"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataDictionary::setDataFolder(QDir::current().absoluteFilePath(u"blocker/data"_s));

    auto opened = openDataFolder();
    ASSERT_FALSE(opened.ok());
    // Number 12 is the message for a file that cannot be created; trouble with an existing
    // vesk.dat is reported as 29 in the tests below.
    EXPECT_EQ(opened.error().messageNo, 12);
    EXPECT_EQ(opened.error().code, RuntimeError::AccessDenied);
    const QString text = ErrorManager::instance().formatMessage(opened.error());
    EXPECT_TRUE(text.startsWith(u"Ошибка: (Нет доступа) создания "_s)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir::current().absoluteFilePath(u"blocker/data/vesk.dat"_s)));
}

// ------------------------------------------------------- openDataFolder ----

TEST_F(NewBaseTest, OpenDataFolderCreatesTheBaseOnlyWithoutVeskDat)
{
    // No vesk.dat exists yet, so this call creates the base with its first records.
    ASSERT_TRUE(openDataFolder().ok());
    EXPECT_EQ(all<Remark>().size(), 4u);

    // Directories emptied by the user: an existing vesk.dat is not refilled.
    {
        auto t = m_tables->table<Remark>();
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.value()->clear().ok());
    }
    ASSERT_TRUE(openDataFolder().ok());
    EXPECT_EQ(all<Remark>().size(), 0u);
    // The untouched settings record is still single, so the second call added nothing there
    // either.
    EXPECT_EQ(all<::SetUp>().size(), 1u);
}

TEST_F(NewBaseTest, DamagedOrForeignVeskDatIsRefusedWithAMessage)
{
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    // One page-like block of filler. With the signature put in front it begins like a database,
    // but the rest of the header makes no sense.
    QByteArray damaged(8192, '\x5a');
    // The length 16 is given because the signature ends in a zero byte, at which a plain string
    // conversion would stop.
    damaged.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    for (const Case &c : {Case{"text", QByteArray("Это не база данных, а текст.\r\n").repeated(40)},
                          Case{"damaged header", damaged}}) {
        SCOPED_TRACE(c.name);
        QFile file(veskPath());
        // Truncating removes what the previous case left in the same file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing writes out the buffer, so openDataFolder sees the complete content.
        file.close();

        auto opened = openDataFolder();
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().messageNo, 29);
        // The error carries the path as a named argument, and the message text below is built with
        // it.
        EXPECT_EQ(opened.error().argValue(u"File"_s), veskPath());
        // Builds caption and text without showing a box, so the wording can be checked unattended.
        const MessageRequest box = ErrorManager::instance().request(opened.error());
        EXPECT_EQ(box.caption, u"Ошибка доступа к файлу"_s);
        EXPECT_TRUE(box.text.startsWith(u"Файл "_s + veskPath() + u" не может быть открыт."_s)) << box.text.toStdString();

        // The file is left as it was.
        QFile check(veskPath());
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), c.content);
    }
}

TEST_F(NewBaseTest, NewerSchemaIsRefused)
{
    ASSERT_TRUE(CreateNewBase().ok());
    {
        // The version is changed through SQLite itself, and the connection is closed again before
        // the program opens the file.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(veskPath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE _mervo_schema SET version = 999", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(db);
    }
    auto opened = openDataFolder();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().messageNo, 29);
    // The code is the same as for a foreign structure; only the text tells the user that a newer
    // program wrote the file.
    EXPECT_EQ(opened.error().code, RuntimeError::BadFileStructure);
    const QString text = ErrorManager::instance().formatMessage(opened.error());
    EXPECT_TRUE(text.contains(u"более новой версией программы"_s)) << text.toStdString();
}

// Hashes the whole content to show that a refused file did not change. A file that cannot be
// opened gives an empty array instead of the 32-byte digest.
QByteArray checksum(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs SQL on a file with SQLite itself, outside the program's storage.
void rawExec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // The create flag lets the "foreign file" case start with no file at all. A failed ASSERT
    // leaves only this helper, not the calling test.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              SQLITE_OK);
    // One call runs all statements in the string, separated by semicolons. The error text belongs
    // to the connection, so it is read before closing.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close_v2(db);
}

// A database with none of the program's tables, and one with a table of the right name but other
// columns, are both refused as a wrong structure.
TEST_F(NewBaseTest, AnotherProgramsDatabaseOrTableIsRefusedAndLeftExactlyAsItWas)
{
    struct Case
    {
        const char *name;
        bool ourBase;      // made by the program first
        const char *sql;   // then changed by another program
    };
    for (const Case &c : {Case{"foreign file", false, "CREATE TABLE customers(id INTEGER, name TEXT);"
                                                      "INSERT INTO customers VALUES(1, 'x');"},
                          Case{"foreign Vesk1", true, "DROP TABLE Vesk1;"
                                                      "CREATE TABLE Vesk1(NUMBER INTEGER, WHAT TEXT);"}}) {
        SCOPED_TRACE(c.name);
        // The second case must build its own base, which would not happen with the foreign file
        // still in place.
        QFile::remove(veskPath());
        if (c.ourBase) {
            ASSERT_TRUE(CreateNewBase().ok());
            // A fresh TableManagers keeps nothing open from before while the file is altered from
            // outside.
            m_tables = std::make_unique<TableManagers>();
        }
        rawExec(veskPath(), c.sql);
        // Taken after the outside change, so it describes the file exactly as openDataFolder finds
        // it.
        const QByteArray before = checksum(veskPath());

        auto opened = openDataFolder();
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().messageNo, 29);
        EXPECT_EQ(opened.error().code, RuntimeError::BadFileStructure);
        EXPECT_TRUE(ErrorManager::instance().formatMessage(opened.error()).contains(u"Неверная структура файла"_s));
        EXPECT_EQ(checksum(veskPath()), before);
        // A -wal file would show that the refused database had been opened for writing in
        // write-ahead mode, even with the main file unchanged.
        EXPECT_FALSE(QFileInfo::exists(veskPath() + u"-wal"_s));
    }
}

// A file of zero bytes is a valid empty database to SQLite. Although vesk.dat exists, it is filled
// like a new one, unlike a base whose directories the user has emptied.
TEST_F(NewBaseTest, AnEmptyVeskDatIsMadeIntoANewDatabase)
{
    QFile empty(veskPath());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    auto opened = openDataFolder();
    ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
    EXPECT_EQ(all<::SetUp>().size(), 1u);
    EXPECT_EQ(all<Remark>().size(), 4u);
    EXPECT_EQ(all<Chem>().size(), 3u);
}

TEST_F(NewBaseTest, AReadOnlyVeskDatIsReportedAndLeavesNoSideFiles)
{
    ASSERT_TRUE(CreateNewBase().ok());
    // Drops the old managers before the permissions change, so that no earlier writable handle
    // plays a part.
    m_tables = std::make_unique<TableManagers>();
    // Only the write permission is taken away; the content stays readable, so the refusal has to
    // come from access and not from structure.
    ASSERT_TRUE(QFile::setPermissions(veskPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = checksum(veskPath());
    auto opened = openDataFolder();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().messageNo, 29);
    EXPECT_EQ(opened.error().code, RuntimeError::AccessDenied);
    // The full text is compared, including the two spaces before the reason.
    EXPECT_EQ(ErrorManager::instance().request(opened.error()).text,
              u"Файл "_s + veskPath() + u" не может быть открыт.  Ошибка: Нет доступа."_s);
    // Besides the unchanged file, none of SQLite's journal or write-ahead companions may appear
    // next to it.
    EXPECT_EQ(checksum(veskPath()), before);
    for (const QString &side : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
        EXPECT_FALSE(QFileInfo::exists(veskPath() + side)) << side.toStdString();

    // Made writable again, it opens.
    ASSERT_TRUE(QFile::setPermissions(veskPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The same file opens once its owner may write, so the permission alone caused the refusal and
    // no lasting state was left behind.
    EXPECT_TRUE(openDataFolder().ok());
}

} // namespace
