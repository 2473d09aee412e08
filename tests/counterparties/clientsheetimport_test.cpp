/*
 * Runs the spreadsheet import against real files and a real SQLite database in temporary folders.
 * A test fills the current data folder, writes a sheet, imports it, and then compares the outcome,
 * the message boxes and the stored rows. The data folder is a process-wide setting shared by the
 * helpers, the export and the import, so it must be switched before the call that should use it. A
 * refused, failed or cancelled import has to leave the database as it was.
 */
#include "counterparties/clientsheetimport.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/clients.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "counterparties/clientsheetexport.h"
#include "counterparties/clientsheetfile.h"
#include "platform/zippackage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Outcome = ClientImportResult::Outcome;
using Format = ClientSheetFile::Format;

// A snapshot in memory, so the state of one data folder can still be compared after the setting
// points to another.
struct Stored
{
    std::vector<Clients> clients; // by number
    std::vector<CVid> groups;     // by number
};

class ClientSheetImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(m_files.isValid());
        DataDictionary::setDataFolder(m_data.path());
    }
    // The temporary folders are deleted with the fixture, so the shared setting must not go on
    // pointing to them.
    void TearDown() override { DataDictionary::setDataFolder({}); }

    void useFreshDataFolder()
    {
        // Assigning a new folder deletes the one from the previous call. Data needed from it must
        // be read with stored() first.
        m_second = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_second->isValid());
        DataDictionary::setDataFolder(m_second->path());
    }

    static qint32 addGroup(const QString &name)
    {
        TableManagers tables;
        CVid g;
        g.NAME = name;
        EXPECT_TRUE((*tables.table<CVid>())->insert(g).ok());
        // The number is read back from the record after the insert, so it is meaningful only if
        // the insert succeeded.
        return g.NUMBER;
    }
    static void addClient(Clients c)
    {
        TableManagers tables;
        EXPECT_TRUE((*tables.table<Clients>())->insert(c).ok());
    }

    // Both tables are read through their number key, which fixes the order of the vectors; the
    // tests index into it. A failed read is reported and leaves its vector empty, because the
    // result may be dereferenced only after ok().
    static Stored stored()
    {
        Stored s;
        TableManagers tables;
        auto clients = (*tables.table<Clients>())->read(KeyRead<Clients>{.key = Clients::BY_NUMBER});
        auto groups = (*tables.table<CVid>())->read(KeyRead<CVid>{.key = CVid::BY_NUMBER});
        EXPECT_TRUE(clients.ok() && groups.ok());
        if (clients.ok())
            for (const auto &row : *clients)
                s.clients.push_back(row.rec);
        if (groups.ok())
            for (const auto &row : *groups)
                s.groups.push_back(row.rec);
        return s;
    }

    static QString groupOf(const Stored &s, qint32 number)
    {
        for (const CVid &g : s.groups)
            if (g.NUMBER == number)
                return g.NAME;
        // An unknown number gives an empty name, the same as no group. The round trip uses this
        // for the client with group 99.
        return {};
    }

    QString file(const QString &name) const { return m_files.filePath(name); }

    static ClientImportResult import(const QString &path, bool skipDuplicates = true)
    {
        ClientImportOptions options;
        options.skipDuplicates = skipDuplicates;
        return ClientSheetImport::importFile(path, options);
    }

    void writeSheet(const QString &path, const QList<QStringList> &rows)
    {
        SheetData sheet = ClientSheet::templateSheet();
        // Row and column indexes start at 0 here and at 1 in the sheet, and row 1 is the header.
        // So rows[0][14] lands in row 2, column 15, the group. Empty strings create no cell.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty())
                    sheet.set(r + 2, c + 1, SheetCell::ofText(rows[r][c]));
        ASSERT_TRUE(ClientSheetFile::write(path, sheet, Format::Xlsx).ok());
    }

    QTemporaryDir m_data;
    QTemporaryDir m_files;
    std::unique_ptr<QTemporaryDir> m_second;
};

Clients sampleClient(const QString &name, qint32 group)
{
    Clients c;
    c.PAY_1 = name;
    // The import cuts the short name to 20 characters, so the sample must be cut as well or the
    // round trip would differ.
    c.NAME = name.left(20);
    c.INN = u"0274062111"_s;
    c.KPP = u"027401001"_s;
    c.BANK1 = u"ПАО «Сбербанк», г. Уфа"_s;
    c.COUNT1 = u"40702810906000012345"_s;
    c.COUNT2 = u"30101810300000000601"_s;
    c.BIK1 = u"048073601"_s;
    c.BIK2 = u"044525225"_s;
    c.ADRESS = u"450000, г. Уфа, ул. Ленина, д. 1"_s;
    c.MESSAGEX = u"Проверить договор"_s;
    c.PHONE_1 = u"+7 (347) 000-00-00"_s;
    c.PHONE_2 = u"000-00-01"_s;
    c.P_REM_1 = u"Примечание ё"_s;
    c.CVID = group;
    // Neighbouring flags alternate between 1 and 0 up to NO2SEAL, so two swapped columns would
    // show up. Colour 35 is the highest value the import keeps.
    c.BLACKLIS = 1;
    c.HOME = 0;
    c.NOSTAMP = 1;
    c.NO2SEAL = 0;
    c.FIZIK = 0;
    c.COLOR = 35;
    return c;
}

// The fields the spreadsheet carries, group by name.
QStringList carried(const Clients &c, const QString &group)
{
    // NOMER is left out because the import assigns new numbers. The group stands at index 14, and
    // the round trip replaces it there.
    return {c.PAY_1, c.NAME, c.INN, c.KPP, c.BANK1, c.COUNT1, c.COUNT2, c.BIK1, c.BIK2, c.ADRESS, c.MESSAGEX, c.PHONE_1,
            c.PHONE_2, c.P_REM_1, group,
            u"%1%2%3%4%5 %6"_s.arg(c.BLACKLIS).arg(c.HOME).arg(c.NOSTAMP).arg(c.NO2SEAL).arg(c.FIZIK).arg(c.COLOR)};
}

TEST_F(ClientSheetImportTest, ExportThenImportIntoAnEmptyDirectory)
{
    for (const char *suffix : {"xlsx", "ods"}) {
        SCOPED_TRACE(suffix);
        // The previous pass ended in a fresh folder, so the source folder is selected again. Its
        // clients are still there, and the check below avoids adding them twice.
        DataDictionary::setDataFolder(m_data.path());
        const QString path = file(u"Clients."_s + QLatin1StringView(suffix));
        if (stored().clients.empty()) {
            const qint32 suppliers = addGroup(u"Поставщики"_s);
            const qint32 buyers = addGroup(u"Покупатели"_s);
            addClient(sampleClient(u"ООО «Ромашка»"_s, suppliers));
            addClient(sampleClient(u"ИП Ёлкин Пётр"_s, buyers));
            Clients person = sampleClient(u"Андреев Андрей Андреевич"_s, 99); // no such group
            // A 12-digit INN makes the import set the person flag, so both are set together here
            // to come back unchanged.
            person.INN = u"500100732259"_s;
            person.FIZIK = 1;
            person.BLACKLIS = 0;
            person.COLOR = 0;
            addClient(person);
        }
        // Must be taken before the folder is switched, since stored() reads whichever folder is
        // current.
        const Stored before = stored();
        ASSERT_TRUE(ClientSheetExport::write(path, true, Format::Xlsx).ok());

        useFreshDataFolder();
        const qint32 existing = addGroup(u"Покупатели"_s); // found by name, not added again
        const ClientImportResult result = import(path);
        ASSERT_EQ(result.outcome, Outcome::Added);
        EXPECT_EQ(result.read, 3);
        EXPECT_EQ(result.added, 3);
        ASSERT_EQ(result.boxes.size(), 1);
        EXPECT_EQ(result.boxes[0].text, u"Удалось считать записей: 3|Добавлено записей в БД: 3"_s);
        EXPECT_EQ(result.boxes[0].caption, u"Информация"_s);

        const Stored after = stored();
        ASSERT_EQ(after.clients.size(), before.clients.size());
        // Read in name order and written in that order: new numbers 1, 2, 3.
        std::map<QString, QStringList> expected;
        // Keyed by full name because numbers may change between the two folders. This works only
        // while the sample names are unique.
        for (const Clients &c : before.clients)
            expected[c.PAY_1] = carried(c, groupOf(before, c.CVID));
        for (size_t i = 0; i < after.clients.size(); ++i) {
            const Clients &c = after.clients[i];
            EXPECT_EQ(c.NOMER, qint32(i + 1));
            // The client without a group gets the first group by name.
            const QString group = groupOf(after, c.CVID);
            QStringList want = expected[c.PAY_1];
            // An empty group name in the sheet gets a default: "Покупатели" sorts before
            // "Поставщики", so it is the first.
            if (want[14].isEmpty())
                want[14] = u"Покупатели"_s;
            EXPECT_EQ(carried(c, group), want);
        }
        // One group existed and one was added from the sheet. A third would mean that the existing
        // one had been added again.
        EXPECT_EQ(after.groups.size(), 2u);
        EXPECT_EQ(groupOf(after, existing), u"Покупатели"_s);
    }
}

// The name key folds case, so a name differing only in case is a duplicate too.
TEST_F(ClientSheetImportTest, DuplicatesByFullName)
{
    const QString path = file(u"dups.xlsx"_s);
    // With skipping on, the third row repeats the first, the fourth differs from it only in case,
    // and the fifth is already in the database, so 2 of 5 are added. With it off all 5 are added,
    // and the table holds 3 or 6 clients in the end.
    writeSheet(path, {{u"ООО Альфа"_s}, {u"ООО Бета"_s}, {u"ООО Альфа"_s}, {u"ооо альфа"_s}, {u"ООО Старый"_s}});
    struct Case
    {
        const char *name;
        bool skip;
        int added;
    };
    for (const Case c : {Case{"skipped", true, 2}, Case{"all added", false, 5}}) {
        SCOPED_TRACE(c.name);
        // Each case needs its own database, or clients added by the first would count as
        // duplicates in the second.
        useFreshDataFolder();
        Clients old;
        old.PAY_1 = u"ООО Старый"_s;
        addClient(old);
        const ClientImportResult result = import(path, c.skip);
        ASSERT_EQ(result.outcome, Outcome::Added);
        EXPECT_EQ(result.read, 5);
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(int(stored().clients.size()), 1 + c.added);
    }
}

TEST_F(ClientSheetImportTest, FailedInsertRollsBackNewGroupsAndRows)
{
    const QString path = file(u"fails.xlsx"_s);
    // Fifteen entries reach up to column 15, so the group can be set at index 14. The entries
    // between stay empty and produce no cells.
    QStringList first(15);
    first[0] = u"ООО Первый"_s;
    first[14] = u"Новая группа"_s;
    // The refused name comes last, so the sheet offers a new group and two good rows before it.
    // All of them have to disappear with the failure.
    writeSheet(path, {first, {u"ООО Второй"_s}, {u"Отказ"_s}});
    addClient(sampleClient(u"Прежний"_s, 0));
    const Stored before = stored();
    {
        // A write the data file refuses, as a full or broken disk would.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(m_data.path()).filePath(u"vesk.dat"_s)).constData(), &db), SQLITE_OK);
        // The trigger is stored in the database file, so it also acts on the connection the import
        // opens. The table must exist by now, which is why a client is added first. RAISE(ABORT)
        // makes just the insert of this one name fail.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON Client2 WHEN NEW.PAY_1 = 'Отказ' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const ClientImportResult result = import(path);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    ASSERT_EQ(result.boxes.size(), 1);
    EXPECT_EQ(result.boxes[0].text, u"Не удалось выполнить операцию !"_s);
    const Stored after = stored();
    EXPECT_EQ(after.clients.size(), before.clients.size());
    // The earlier client belonged to no stored group, so a single group here would be the new one
    // left behind.
    EXPECT_TRUE(after.groups.empty());
}

TEST_F(ClientSheetImportTest, LockedDatabaseLeavesEverythingAsItWas)
{
    const QString path = file(u"one.xlsx"_s);
    writeSheet(path, {{u"ООО Один"_s}});
    addClient(sampleClient(u"Прежний"_s, 0));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(m_data.path()).filePath(u"vesk.dat"_s)).constData(), &db), SQLITE_OK);
    // This takes SQLite's write lock at once, without changing anything, and holds it on a second
    // connection while the import tries to write.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ClientImportOptions options;
    // A short limit keeps the test quick, as the lock is not released before the import returns.
    options.lockTimeoutSeconds = 1;
    const ClientImportResult result = ClientSheetImport::importFile(path, options);
    // The lock is given up before stored() opens the database again.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(result.outcome, Outcome::NoAccess);
    ASSERT_EQ(result.boxes.size(), 1);
    EXPECT_EQ(result.boxes[0].text, u"Нет доступа к данным для выполнения операции !"_s);
    EXPECT_EQ(stored().clients.size(), 1u);
}

TEST_F(ClientSheetImportTest, BadFilesChangeNothing)
{
    addClient(sampleClient(u"Прежний"_s, 0));
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        // The file object goes out of scope on return, which closes the file and flushes its bytes
        // before the import opens it.
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file(name);
    };
    writeSheet(file(u"good.xlsx"_s), {{u"ООО Один"_s}});
    QFile good(file(u"good.xlsx"_s));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // Half of these bytes still begin like a real workbook, but a zip file has its directory at
    // the end, so the cut copy cannot be opened.
    const QByteArray goodBytes = good.readAll();
    QStringList badAccount{u"ООО Счёт"_s};
    struct Case
    {
        const char *name;
        QString path;
        Outcome outcome;
        QString text; // the start of the box
    };
    // The files are created while this table is built, before the first import runs. A missing
    // file gets its own message; the others exist but cannot be opened, and share one beginning.
    const Case cases[] = {
        {"missing", file(u"none.xlsx"_s), Outcome::NoFile, u"Не удалось найти файл для загрузки данных в справочник !"_s},
        {"text named xlsx", put(u"text.xlsx"_s, "Наименование;ИНН\n"), Outcome::NoFile, u"Не удалось открыть файл:| "_s},
        {"damaged", put(u"cut.xlsx"_s, goodBytes.left(goodBytes.size() / 2)), Outcome::NoFile, u"Не удалось открыть файл:| "_s},
        {"password-protected", put(u"locked.xlsx"_s, QByteArray::fromHex("d048f4bd4db907b6") + QByteArray(2000, '\0')),
         Outcome::NoFile, u"Не удалось открыть файл:| "_s},
        {"empty ods", put(u"empty.ods"_s, {}), Outcome::NoFile, u"Не удалось открыть файл:| "_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ClientImportResult result = import(c.path);
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_EQ(result.boxes.size(), 1);
        EXPECT_TRUE(result.boxes[0].text.startsWith(c.text)) << result.boxes[0].text.toStdString();
        // Checked after each case, so a file that changed the data is named by the trace.
        EXPECT_EQ(stored().clients.size(), 1u);
    }

    SheetData accounts = ClientSheet::templateSheet();
    accounts.set(2, 1, SheetCell::ofText(u"ООО Первый"_s));
    accounts.set(3, 1, SheetCell::ofText(u"ООО Второй"_s));
    // The account is a number with 20 digits, which cannot be exact. One such cell refuses the
    // whole file: the sound row 2 is not added either, and the message points to row 3, column F.
    accounts.set(3, 6, SheetCell::ofNumber(40702810906000012345.0));
    ASSERT_TRUE(ClientSheetFile::write(file(u"accounts.ods"_s), accounts, Format::Ods).ok());
    const ClientImportResult refused = import(file(u"accounts.ods"_s));
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    ASSERT_EQ(refused.boxes.size(), 1);
    EXPECT_TRUE(refused.boxes[0].text.contains(u"Строка 3, столбец F"_s)) << refused.boxes[0].text.toStdString();
    EXPECT_EQ(stored().clients.size(), 1u);
}

TEST_F(ClientSheetImportTest, EmptySheetsAddNothing)
{
    // With false only the header row is written. The second file has no rows at all, not even a
    // header; both count as a successful import of 0 records.
    ASSERT_TRUE(ClientSheetExport::write(file(u"template.xlsx"_s), false, Format::Xlsx).ok());
    ASSERT_TRUE(ClientSheetFile::write(file(u"blank.ods"_s), SheetData(), Format::Ods).ok());
    for (const QString &path : {file(u"template.xlsx"_s), file(u"blank.ods"_s)}) {
        SCOPED_TRACE(path.toStdString());
        const ClientImportResult result = import(path);
        EXPECT_EQ(result.outcome, Outcome::Added);
        ASSERT_EQ(result.boxes.size(), 1);
        EXPECT_EQ(result.boxes[0].text, u"Удалось считать записей: 0|Добавлено записей в БД: 0"_s);
        EXPECT_TRUE(stored().clients.empty());
    }
}

TEST_F(ClientSheetImportTest, CancelledImportAddsNothing)
{
    const QString path = file(u"many.xlsx"_s);
    QList<QStringList> rows;
    for (int i = 0; i < 50; ++i)
        rows.append({u"ООО № %1"_s.arg(i)});
    writeSheet(path, rows);
    // The import gets a pointer to this flag, so it must outlive the call.
    std::atomic_bool cancel{false};
    ClientImportOptions options;
    options.cancel = &cancel;
    options.progress = [&](int done, int) {
        // The flag is set from inside the import, partway through its 50 rows. This relies on a
        // progress report with exactly 20; without one the import would run to its end. Rows
        // handled before the cancel must not stay in the database.
        if (done == 20)
            cancel = true;
    };
    const ClientImportResult result = ClientSheetImport::importFile(path, options);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_TRUE(stored().clients.empty());
}

TEST_F(ClientSheetImportTest, TemplateHoldsTheHeaderRowAsText)
{
    const QString path = file(u"Clients.xlsx"_s);
    ASSERT_TRUE(ClientSheetExport::write(path, false, Format::Xlsx).ok());
    const Result<SheetData> back = ClientSheetFile::read(path);
    ASSERT_TRUE(back.ok());
    // One row means the header alone, without an empty data row after it.
    ASSERT_EQ(back->rows.size(), 1);
    QStringList texts;
    for (const SheetCell &cell : back->rows[0])
        texts.append(cell.text);
    EXPECT_EQ(texts, ClientSheet::headers());
    // Columns A to O are text columns: their format is "@".
    ZipPackageReader zip;
    // The formatting is looked up as plain text in the XML parts of the package, so the spelling
    // and order of the attributes matter here. The value max="15" ties the column format to A to
    // O.
    ASSERT_TRUE(zip.open(path).ok());
    EXPECT_TRUE(QString::fromUtf8(*zip.read(u"xl/styles.xml"_s)).contains(u"formatCode=\"@\""_s));
    EXPECT_TRUE(QString::fromUtf8(*zip.read(u"xl/worksheets/sheet1.xml"_s)).contains(u"max=\"15\" width=\"30."_s));
    // The header row is bold, size 10, dark red.
    const QString styles = QString::fromUtf8(*zip.read(u"xl/styles.xml"_s));
    EXPECT_TRUE(styles.contains(u"<b/><sz val=\"10\"/><color rgb=\"FF800000\"/>"_s)) << styles.toStdString();
}

} // namespace
