/*
 * Checks the tables as the program opens them: where their files lie, how records are numbered,
 * which deletes are refused, and which tables are shared between windows. A TableManagers object
 * plays the part of one window's context; tests replace it or create a second one to see what
 * outlives a window and what belongs to it alone. The fixture's add() inserts a record and returns
 * it with the numbers the table assigned, and later steps use those numbers as links or as keys
 * for fetch(). Many expected numbers follow from the order of the inserts, so adding a record in
 * the middle of a test shifts them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/bformat.h"
#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/rarchive.h"
#include "core/save.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "platform/protectedfile.h"

using namespace Qt::StringLiterals;

namespace {

// Each test gets a data folder of its own.
class TableManagersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid folder the tables would have nowhere of their own to go, so the test
        // stops here.
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
    }
    void TearDown() override
    {
        // Tables first, then the files under them. The shared BrwMem table belongs to the program
        // and not to m_tables, so it has to be dropped by name or its records would show up in the
        // next test.
        m_tables.reset();
        ProtectedFile::closeAll();
        Database::dropShared(QString::fromUtf8(BrwMem::table().innerName));
        DataDictionary::setDataFolder({});
    }

    template <class R>
    Table<R> &table()
    {
        // The ASSERT_ macros return without a value and cannot be used in a function that returns
        // a reference, hence EXPECT_ here and in the helpers below.
        auto t = m_tables->table<R>();
        EXPECT_TRUE(t.ok()) << t.error().text.toStdString();
        return *t.value();
    }
    template <class R>
    TableRow<R> add(R rec)
    {
        // rec is a copy of the argument; insert() puts the assigned numbers into it, so callers
        // read them from the returned row and not from what they passed in.
        auto id = table<R>().insert(rec);
        EXPECT_TRUE(id.ok()) << id.error().text.toStdString();
        return TableRow<R>{id.ok() ? id.value() : 0, rec};
    }
    template <class R>
    TableRow<R> fetch(int key, const R &probe)
    {
        // Only the fields that make up the key need to be set in the probe.
        auto row = table<R>().fetch(key, probe);
        EXPECT_TRUE(row.ok()) << row.error().text.toStdString();
        return row.ok() ? row.value() : TableRow<R>{};
    }
    // A directory record with this name.
    template <class R>
    static R named(const QString &name)
    {
        R rec;
        rec.NAME = name;
        return rec;
    }
    static Clients client(const QString &name, qint32 number = 0)
    {
        Clients c;
        // A number of 0 asks the table to assign the next one; any other is kept as given.
        c.NOMER = number;
        c.PAY_1 = name;
        return c;
    }
    static Vesk document(qint32 payer, qint32 recipient, quint16 project = 0, qint32 year = 2024)
    {
        // NOMER and NUMBER stay 0, so that both are assigned on insert.
        Vesk v;
        v.PAY = payer;
        v.POTREB = recipient;
        v.VID = project;
        v.YEAR = year;
        v.DATEX = 81000;
        return v;
    }

    // Declared before m_tables, so it is destroyed after it and the folder outlives the tables in
    // it.
    QTemporaryDir m_dir;
    std::unique_ptr<TableManagers> m_tables = std::make_unique<TableManagers>();
};

TEST_F(TableManagersTest, TablesOpenOnFirstUseInTheDataFolderAndCloseWithTheContext)
{
    // isOpen() only asks; it must not open the table, or the file check on the next line would
    // fail.
    EXPECT_FALSE(m_tables->isOpen<Vesk>());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(u"vesk.dat"_s)));
    Table<Vesk> &vesk = table<Vesk>();
    EXPECT_TRUE(m_tables->isOpen<Vesk>());
    EXPECT_FALSE(m_tables->isOpen<Clients>());
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(u"vesk.dat"_s)));
    EXPECT_EQ(vesk.lockTimeout(), 10);
    auto again = m_tables->table<Vesk>();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), &vesk) << "one manager per table and context";

    m_tables->closeAll();
    EXPECT_FALSE(m_tables->isOpen<Vesk>());
    // The reference taken before closeAll() is still usable: closing shuts the table but keeps the
    // object.
    EXPECT_FALSE(vesk.isOpen());
    EXPECT_TRUE(table<Vesk>().isOpen()) << "a closed table opens again on next use";
}

TEST_F(TableManagersTest, RestrictedDeletesAreRefused)
{
    const auto payer = add(client(u"Своя фирма"_s));
    const auto recipient = add(client(u"Получатель"_s));
    const auto project = add(named<Vid>(u"Стройка"_s));
    const auto idleProject = add(named<Vid>(u"Пустой"_s));
    add(document(payer.rec.NOMER, recipient.rec.NOMER, project.rec.NUMBER));

    const auto group = add(named<CVid>(u"Поставщики"_s));
    Clients member = client(u"Член группы"_s);
    member.CVID = group.rec.NUMBER;
    add(member);

    // The town gets its number by hand, and the bank below refers to it through TOWN.
    const auto town = add([] { BIKTown t = named<BIKTown>(u"Тверь"_s); t.NUMBER = 7; return t; }());
    BIKCode bank;
    bank.NEWNUM = u"042809679"_s;
    bank.TOWN = town.rec.NUMBER;
    add(bank);

    struct Case {
        const char *what;
        std::function<Result<void>()> remove;
        bool refused;
    };
    // The deletes are wrapped in functions so that they run one by one in the loop, under the
    // trace of their row. Of the two counterparties in the document only the recipient (POTREB) is
    // protected; the payer (PAY) can go. Clients2 is a second view of the same records and must
    // refuse just as Clients does.
    const Case cases[] = {
        {"project named by a document", [&] { return m_tables->remove(project); }, true},
        {"project no document names", [&] { return m_tables->remove(idleProject); }, false},
        {"recipient of a document", [&] { return m_tables->remove(recipient); }, true},
        {"recipient through the second view",
         [&] { return m_tables->remove(TableRow<Clients2>{recipient.rowId, {recipient.rec}}); }, true},
        {"payer only", [&] { return m_tables->remove(payer); }, false},
        {"group named by a counterparty", [&] { return m_tables->remove(group); }, true},
        {"town named by a bank", [&] { return m_tables->remove(town); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Result<void> r = c.remove();
        EXPECT_EQ(r.ok(), !c.refused) << r.error().text.toStdString();
        if (c.refused) {
            EXPECT_EQ(r.error().messageNo, 36);
        }
    }
    // The refused parents are still there.
    EXPECT_TRUE(table<Vid>().fetch(Vid::BY_NUMBER, project.rec).ok());
    EXPECT_TRUE(table<Clients>().fetch(Clients::BY_NUMBER, recipient.rec).ok());
    EXPECT_TRUE(table<CVid>().fetch(CVid::BY_NUMBER, group.rec).ok());
    EXPECT_TRUE(table<BIKTown>().fetch(BIKTown::BYNUMBER, town.rec).ok());
    // The payer's delete was allowed, so this lookup has to fail.
    EXPECT_FALSE(table<Clients>().fetch(Clients::BY_NUMBER, payer.rec).ok());
}

TEST_F(TableManagersTest, ClientsAndClients2ShareTheirRecords)
{
    Clients2 viaSecond;
    viaSecond.PAY_1 = u"ООО Ромашка"_s;
    viaSecond.INN = u"7701234567"_s;
    auto id = table<Clients2>().insert(viaSecond);
    ASSERT_TRUE(id.ok()) << id.error().text.toStdString();
    // The number assigned through the second view is written back just as through the first.
    EXPECT_EQ(viaSecond.NOMER, 1);

    const auto found = fetch(Clients::BY_NUMBER, client({}, 1));
    EXPECT_EQ(found.rec.PAY_1, u"ООО Ромашка"_s);
    EXPECT_EQ(found.rec.INN, u"7701234567"_s);

    // One numbering for both views.
    const auto next = add(client(u"Второй"_s));
    EXPECT_EQ(next.rec.NOMER, 2);
    Clients2 probe;
    probe.NOMER = 2;
    auto back = table<Clients2>().fetch(Clients2::BY_NUMBER, probe);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().rec.PAY_1, u"Второй"_s);
}

TEST_F(TableManagersTest, DocumentNumbersRestartEveryYear)
{
    EXPECT_EQ(add(document(0, 0, 0, 2023)).rec.NOMER, 1);
    EXPECT_EQ(add(document(0, 0, 0, 2023)).rec.NOMER, 2);
    EXPECT_EQ(add(document(0, 0, 0, 2023)).rec.NOMER, 3);
    // NOMER starts again at 1 for 2024, while NUMBER counts documents of all years: three from
    // 2023, so this one is 4.
    const auto firstOfNewYear = add(document(0, 0, 0, 2024));
    EXPECT_EQ(firstOfNewYear.rec.NOMER, 1);
    EXPECT_EQ(firstOfNewYear.rec.NUMBER, 4) << "the unique number runs on";
    // Going back to 2023 continues that year's own count after 3, whatever was added for 2024 in
    // between.
    EXPECT_EQ(add(document(0, 0, 0, 2023)).rec.NOMER, 4);

    // A typed number may repeat within a year.
    Vesk typed = document(0, 0, 0, 2024);
    // A number that is not 0 is taken as typed, and the insert succeeds although 2024 already has
    // a document 1.
    typed.NOMER = 1;
    EXPECT_EQ(add(typed).rec.NOMER, 1);
}

TEST_F(TableManagersTest, AnUnwiredUndatedUnnumberedDocumentIsLeftOutOfByBank)
{
    Vesk wired = document(0, 0);
    // The only document with a bank date. It gets NUMBER 1, the blank one 2 and the last one 3.
    wired.D_BANK = 81001;
    add(wired);
    const auto blank = add(document(0, 0));
    add(document(0, 0));

    // Numbering gave it a number: make all three components zero.
    Vesk zero = blank.rec;
    zero.DATEX = 0;
    zero.NOMER = 0;
    // The zeros go in through update(), because an insert would have assigned a NOMER again.
    ASSERT_TRUE(table<Vesk>().update(blank, zero).ok());

    auto rows = table<Vesk>().read(KeyRead<Vesk>{.key = Vesk::BY_BANK});
    ASSERT_TRUE(rows.ok());
    std::vector<qint32> numbers;
    for (const auto &row : rows.value())
        numbers.push_back(row.rec.NUMBER);
    // The key sorts by D_BANK first: document 3 has 0 there and comes before document 1 with
    // 81001. Document 2 has zero in D_BANK, DATEX and NOMER alike and is left out of this key.
    EXPECT_EQ(numbers, (std::vector<qint32>{3, 1})) << "unwired (D_BANK 0) first, the blank one not at all";

    auto byNumber = table<Vesk>().read(KeyRead<Vesk>{.key = Vesk::KEY_1});
    ASSERT_TRUE(byNumber.ok());
    EXPECT_EQ(byNumber.value().size(), 3u) << "the record itself is kept";
}

TEST_F(TableManagersTest, GroupNamesAreUniqueIgnoringCase)
{
    add(named<CVid>(u"Поставщики"_s));
    // The names are Cyrillic, so a comparison that folds only ASCII letters would let both
    // through.
    for (const QString &name : {u"поставщики"_s, u"ПОСТАВЩИКИ"_s}) {
        SCOPED_TRACE(name.toStdString());
        CVid again = named<CVid>(name);
        auto r = table<CVid>().insert(again);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().messageNo, 15);
    }
    CVid other = named<CVid>(u"Покупатели"_s);
    EXPECT_TRUE(table<CVid>().insert(other).ok());
}

TEST_F(TableManagersTest, CounterpartyNumbersAbove65535StayLinked)
{
    const auto big = add(client(u"Семидесятитысячный"_s, 70000));
    // 70000 - 65536 = 4464, which is what 70000 becomes when cut to 16 bits. If a link were stored
    // that short, the document below would point to this record instead.
    const auto alias = add(client(u"Тот же номер по модулю 65536"_s, 70000 - 65536));
    add(document(70000, 70000));

    ::SetUp variant;
    variant.PAY_OUT_DEFAULT = 70000;
    add(variant);

    Vesk probe;
    probe.NUMBER = 1;
    const auto doc = fetch(Vesk::KEY_1, probe);
    // Both links must come back whole after storing; 4464 here would mean a field was narrowed.
    EXPECT_EQ(doc.rec.POTREB, 70000);
    EXPECT_EQ(doc.rec.PAY, 70000);
    ::SetUp setProbe;
    setProbe.AUTOX = 1;
    EXPECT_EQ(fetch(SetUp::BY_AUTO, setProbe).rec.PAY_OUT_DEFAULT, 70000);

    // The restrict finds the document through the whole number.
    EXPECT_TRUE(m_tables->remove(alias).ok());
    auto refused = m_tables->remove(big);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().messageNo, 36);

    // Numbering goes on above it.
    EXPECT_EQ(add(client(u"Следующий"_s)).rec.NOMER, 70001);
}

TEST_F(TableManagersTest, LinkedNumbersAreNeverReused)
{
    add(client(u"Первый"_s));
    add(client(u"Второй"_s));
    const auto third = add(client(u"Третий"_s));
    ASSERT_EQ(third.rec.NOMER, 3);
    ASSERT_TRUE(m_tables->remove(third).ok());
    // Number 3 was the highest and its record is gone; taking the highest stored number plus one
    // would give 3 again and tie old links to a new counterparty.
    EXPECT_EQ(add(client(u"Новый"_s)).rec.NOMER, 4) << "a deleted counterparty's number stays unused";

    const auto kind = add(named<Chem>(u"Почтой"_s));
    ASSERT_TRUE(m_tables->remove(kind).ok());
    EXPECT_EQ(add(named<Chem>(u"Телеграфом"_s)).rec.NUMBER, 2);

    const auto project = add(named<Vid>(u"Стройка"_s));
    ASSERT_TRUE(m_tables->remove(project).ok());
    EXPECT_EQ(add(named<Vid>(u"Ремонт"_s)).rec.NUMBER, 2);

    // Still so for a new window context on the same file.
    m_tables = std::make_unique<TableManagers>();
    EXPECT_EQ(add(client(u"Ещё один"_s)).rec.NOMER, 5);

    // Document numbers keep the plain rule.
    add(document(0, 0));
    const auto lastDoc = add(document(0, 0));
    ASSERT_TRUE(m_tables->remove(lastDoc).ok());
    // Here the number is reused: document 2 was the last and is deleted, so the next one is 2
    // again.
    EXPECT_EQ(add(document(0, 0)).rec.NUMBER, 2);
}

TEST_F(TableManagersTest, TheUinFitsThePaymentCode)
{
    Vesk doc = document(0, 0);
    // 25 characters; the field must hold them all, since a shorter one would cut the end off.
    doc.ERASE_2 = u"1820996514438068424512345"_s;
    const auto row = add(doc);
    EXPECT_EQ(fetch(Vesk::KEY_1, row.rec).rec.ERASE_2, u"1820996514438068424512345"_s);
}

TEST_F(TableManagersTest, MemoryTables)
{
    // BrwMem is one table for the program; BFormat is each window's own.
    BrwMem layout;
    layout.IDBROWSE = u"BrwVesk"_s;
    add(layout);
    BFormat column;
    column.COLNUMBER = 1;
    add(column);

    // A second context in the same program finds the layout stored through the first one, but its
    // BFormat table is empty although the first has a column in it.
    TableManagers other;
    auto sharedLayouts = other.table<BrwMem>();
    ASSERT_TRUE(sharedLayouts.ok());
    auto found = sharedLayouts.value()->fetch(BrwMem::BYID, layout);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value().rec.IDBROWSE, u"BrwVesk"_s);

    auto ownColumns = other.table<BFormat>();
    ASSERT_TRUE(ownColumns.ok());
    auto none = ownColumns.value()->first(BFormat::BYNUMBER);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    // BFormat lives in memory only, so no file of that name may appear in the data folder.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(u"BFORMAT"_s)));
}

TEST_F(TableManagersTest, FilesNamedAtRunTime)
{
    // Save has no fixed file, so opening it before a name is set is an error and not a file under
    // some default name.
    auto unnamed = m_tables->table<Save>();
    ASSERT_FALSE(unnamed.ok());
    EXPECT_EQ(unnamed.error().messageNo, 29);

    // The name uses a backslash and a subfolder; the file is expected at export/база.qvo below the
    // data folder.
    m_tables->setSaveFileName(u"export\\база.qvo"_s);
    Save rec;
    rec.FILE = 1;
    rec.STRING40_01 = u"Заголовок"_s;
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    rec.BLOB_01 = QByteArray("\x00\x01\x02", 3);
    add(rec);
    m_tables->closeAll();
    // Both closes come before the raw read, so that the test looks at the finished file on disk.
    ProtectedFile::closeAll();
    const QString path = m_dir.filePath(u"export/база.qvo"_s);
    ASSERT_TRUE(QFileInfo::exists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(u"Заголовок"_s.toUtf8())) << "the export file is encrypted";

    // A full path is used as it stands, so nothing may be created under the plain name in the data
    // folder.
    m_tables->setListFormatPath(m_dir.filePath(u"lists/lf.dat"_s));
    table<BrwSet>();
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(u"lists/lf.dat"_s)));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(u"lf.dat"_s)));
}

TEST_F(TableManagersTest, ArchiveEntriesKeepAPasswordHashAndNotThePassword)
{
    RArchive entry;
    entry.REPORTNAME = u"Реестр платежей"_s;
    entry.PAROLHASH = u"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"_s;
    const auto row = add(entry);
    EXPECT_EQ(row.rec.NUMBER, 1);
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(u"RArchive/RArchive.dat"_s)));

    // A new context and closed files make the fetch below read what was stored rather than
    // anything still held open.
    m_tables = std::make_unique<TableManagers>();
    ProtectedFile::closeAll();
    const auto back = fetch(RArchive::BYNUMBER, row.rec);
    EXPECT_EQ(back.rec.PAROLHASH, entry.PAROLHASH);
    // PAROL was not set on the entry and must still be empty; only the hash is kept.
    EXPECT_EQ(back.rec.PAROL, QString());
}

} // namespace
