/*
 * Checks the rules behind the counterparty list, card and tree without opening a window. The
 * filter, save and cell tests work on Clients records built in memory. The bank lookup and the
 * group tree need real tables, so their fixture points the shared data folder at a temporary
 * directory and fills it through the table managers. The tree is then loaded again and again from
 * the same tables to see which groups stay open.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/clients.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "counterparties/clientcard.h"
#include "counterparties/clientlistfilter.h"
#include "counterparties/clientrowlook.h"
#include "counterparties/clienttree.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Clients client(const QString &name, const QString &inn = {}, quint8 fizik = 0)
{
    Clients c;
    c.PAY_1 = name;
    c.INN = inn;
    c.FIZIK = fizik;
    return c;
}

TEST(ClientListFilterTest, SearchMasksAndAnchors)
{
    Clients byInn = client(u"Ромашка"_s, u"7701234567"_s);
    Clients byAccount = client(u"Лютик"_s);
    byAccount.COUNT1 = u"40702810977010000001"_s;
    Clients byPhone = client(u"Василек"_s);
    byPhone.PHONE_2 = u"+7 7701 11"_s;
    Clients other = client(u"Одуванчик"_s, u"7801234567"_s);
    Clients ip = client(u"ИП Петров ООО"_s);
    Clients ooo = client(u"Торговый дом ООО"_s);
    Clients oooFirst = client(u"ООО ИП-сервис"_s);
    const QList<Clients> all{byInn, byAccount, byPhone, other, ip, ooo, oooFirst};

    struct Case
    {
        QString typed;
        QStringList found;
    };
    // Results follow the order of all. 7701 is found in an INN, inside the account
    // 40702810977010000001 and in a phone number; 7?01 adds the INN that begins with 7801. A
    // leading ^ ties the text to the start of the name and a closing bar to its end, both without
    // regard to case in ^ип. Blanks alone filter nothing out.
    const QList<Case> cases{
        {u"7701"_s, {u"Ромашка"_s, u"Лютик"_s, u"Василек"_s}},
        {u"^ип"_s, {u"ИП Петров ООО"_s}},
        {u"ООО|"_s, {u"ИП Петров ООО"_s, u"Торговый дом ООО"_s}},
        {u"^ООО"_s, {u"ООО ИП-сервис"_s}},
        {u"7?01"_s, {u"Ромашка"_s, u"Лютик"_s, u"Василек"_s, u"Одуванчик"_s}},
        {u"   "_s, {u"Ромашка"_s, u"Лютик"_s, u"Василек"_s, u"Одуванчик"_s, u"ИП Петров ООО"_s,
                    u"Торговый дом ООО"_s, u"ООО ИП-сервис"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ClientListFilter filter;
        filter.setMask(FieldText::searchMask(c.typed));
        QStringList found;
        for (const Clients &x : all)
            if (filter.accepts(x))
                found << x.PAY_1;
        EXPECT_EQ(found, c.found);
    }
}

TEST(ClientListFilterTest, OwnershipTreatsEveryNonZeroFlagAsPerson)
{
    const Clients legal = client(u"А"_s, {}, 0);
    const Clients person = client(u"Б"_s, {}, 1);
    // The flag 2 stands for a non-zero value other than 1: a filter that compared with 1 would
    // lose this record from both the Person and the Legal view.
    const Clients oldPerson = client(u"В"_s, {}, 2);
    ClientListFilter f;
    f.setOwnership(ClientListFilter::Person);
    EXPECT_EQ(f.accepts(legal), false);
    EXPECT_EQ(f.accepts(person), true);
    EXPECT_EQ(f.accepts(oldPerson), true);
    f.setOwnership(ClientListFilter::Legal);
    EXPECT_EQ(f.accepts(legal), true);
    EXPECT_EQ(f.accepts(oldPerson), false);
    f.setOwnership(ClientListFilter::All);
    EXPECT_EQ(f.accepts(oldPerson), true);
    EXPECT_EQ(ClientListFilter::kindLetter(oldPerson), u"Ф"_s);
    EXPECT_EQ(ClientListFilter::kindLetter(legal), u"Ю"_s);
}

TEST(ClientCardTest, SaveRules)
{
    struct Case
    {
        const char *name;
        bool inserting;
        QString inn;
        quint8 fizik;
        quint8 expected;
    };
    // Twelve digits set the flag only on insert; on a change the stored 0 stays, so an edit does
    // not override the choice. A non-zero flag is kept but stored as 1.
    const QList<Case> cases{
        {"insert with 12 digits", true, u"760307073214"_s, 0, 1},
        {"insert with 10 digits", true, u"7707083893"_s, 0, 0},
        {"change with 12 digits", false, u"760307073214"_s, 0, 0},
        {"old flag 5 stored as 1", false, u"7707083893"_s, 5, 1},
        {"insert keeps a set flag", true, u""_s, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The line break becomes one blank, not two. NAME is not set here and is filled with the
        // first 20 characters of the cleaned name, which cuts "партнеры" to "партне". The two
        // stamp flags are cleared because HOME is not set.
        Clients rec = client(u"ООО\r\nРомашка и партнеры навсегда"_s, c.inn, c.fizik);
        rec.NOSTAMP = 1;
        rec.NO2SEAL = 1;
        ClientCard::prepareForSave(rec, c.inserting);
        EXPECT_EQ(rec.FIZIK, c.expected);
        EXPECT_EQ(rec.PAY_1, u"ООО Ромашка и партнеры навсегда"_s);
        EXPECT_EQ(rec.NAME, u"ООО Ромашка и партне"_s);
        EXPECT_EQ(rec.NOSTAMP, 0);
        EXPECT_EQ(rec.NO2SEAL, 0);
    }
    Clients own = client(u"Мы"_s);
    own.HOME = 1;
    own.NOSTAMP = 1;
    own.NAME = u"Свои"_s;
    ClientCard::prepareForSave(own, false);
    EXPECT_EQ(own.NOSTAMP, 1);
    EXPECT_EQ(own.NAME, u"Свои"_s);
}

TEST(ClientCardTest, KppFromInn)
{
    // The first four characters of the INN and the tail 01001 make nine. A short INN is padded
    // with a blank, 123 to "123 ", so the tail keeps its place.
    EXPECT_EQ(ClientCard::kppFromInn(u"1234567890"_s), u"123401001"_s);
    EXPECT_EQ(ClientCard::kppFromInn(u"123"_s), u"123 01001"_s);
}

// The data folder is a global setting, so TearDown puts it back for the tests that follow.
// m_tables is built before SetUp sets the folder, so tables may be asked for only from the test
// bodies. It is declared after m_dir and therefore destroyed before the directory is removed.
class ClientTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
    }
    void TearDown() override { DataDictionary::setDataFolder({}); }

    qint64 addClient(Clients c)
    {
        auto t = m_tables.table<Clients>();
        EXPECT_TRUE(t.ok());
        auto id = t.value()->insert(c);
        EXPECT_TRUE(id.ok());
        return id.ok() ? id.value() : 0;
    }
    // The number is read back from the record, so this relies on insert writing the assigned
    // NUMBER into it.
    quint16 addGroup(const QString &name)
    {
        CVid g;
        g.NAME = name;
        auto t = m_tables.table<CVid>();
        EXPECT_TRUE(t.ok());
        EXPECT_TRUE(t.value()->insert(g).ok());
        return g.NUMBER;
    }

    QTemporaryDir m_dir;
    TableManagers m_tables;
};

TEST_F(ClientTablesTest, BankByBikTrimsBlanksAndTellsAnEmptyDirectory)
{
    auto empty = ClientCard::findBank(m_tables, u"044525225"_s);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->outcome, ClientCard::BankLookup::DirectoryEmpty);

    BIKTown town;
    town.NUMBER = 7;
    town.NAME = u"Москва"_s;
    ASSERT_TRUE(m_tables.table<BIKTown>().value()->insert(town).ok());
    BIKCode bank;
    bank.NEWNUM = u"044525225"_s;
    bank.KSNP = u"30101810400000000225"_s;
    bank.NAMEP = u"ПАО СБЕРБАНК"_s;
    bank.TOWN = 7;
    ASSERT_TRUE(m_tables.table<BIKCode>().value()->insert(bank).ok());

    // Leading blanks are dropped and anything after nine characters is ignored: 044525225999 is
    // looked up as 044525225. The town name comes through bank.TOWN, which must equal the NUMBER
    // of the town stored above.
    for (const QString &typed : {u"044525225"_s, u"   044525225"_s, u"044525225999"_s}) {
        SCOPED_TRACE(typed.toStdString());
        auto found = ClientCard::findBank(m_tables, typed);
        ASSERT_TRUE(found.ok());
        ASSERT_EQ(found->outcome, ClientCard::BankLookup::Found);
        Clients c;
        ClientCard::fillBank(c, found->bank, found->town);
        EXPECT_EQ(c.BANK1, u"ПАО СБЕРБАНК, г. Москва"_s);
        EXPECT_EQ(c.COUNT2, u"30101810400000000225"_s);
    }
    auto missing = ClientCard::findBank(m_tables, u"044525999"_s);
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->outcome, ClientCard::BankLookup::NotFound);
}

TEST_F(ClientTablesTest, TreeLinesByGroup)
{
    const quint16 empty = addGroup(u"Без членов"_s);
    const quint16 buyers = addGroup(u"Покупатели"_s);
    Clients a = client(u"Альфа"_s, u"7707083893"_s);
    a.CVID = buyers;
    Clients b = client(u"Бета"_s);
    b.CVID = buyers;
    b.BLACKLIS = 1;
    const qint64 idA = addClient(a);
    addClient(b);

    ClientTree tree;
    ASSERT_TRUE(tree.load(m_tables).ok());
    ASSERT_EQ(tree.lines().size(), 3);
    EXPECT_EQ(tree.lines().at(0).text, u" Группы контрагентов"_s);
    EXPECT_EQ(tree.lines().at(1).id, empty);
    EXPECT_EQ(tree.lines().at(1).level, ClientTree::OpenGroup);
    EXPECT_EQ(tree.lines().at(1).icon, ClientTree::OpenGroupIcon);
    EXPECT_EQ(tree.lines().at(1).textColor, 0x000080);
    EXPECT_EQ(tree.lines().at(2).level, ClientTree::ClosedGroup);
    EXPECT_EQ(tree.lines().at(2).icon, ClientTree::ClosedGroupIcon);

    ASSERT_EQ(tree.openLine(m_tables, 2).value(), true);
    ASSERT_EQ(tree.lines().size(), 5);
    EXPECT_EQ(tree.lines().at(3).text, u" Альфа ИНН 7707083893"_s);
    EXPECT_EQ(tree.lines().at(3).id, idA);
    EXPECT_EQ(tree.lines().at(4).icon, ClientTree::ExcludedIcon);
    EXPECT_EQ(tree.lines().at(4).textColor, 0x808080);

    // An opened group stays open when the tree is read again; a search
    // that its members fail shows it without members.
    ASSERT_TRUE(tree.load(m_tables).ok());
    EXPECT_EQ(tree.lines().size(), 5);
    tree.setMask(FieldText::searchMask(u"Гамма"_s));
    // Without this the group could show as open merely because it was opened earlier; here the
    // mask alone has to bring that about.
    tree.forgetOpenGroups();
    ASSERT_TRUE(tree.load(m_tables).ok());
    ASSERT_EQ(tree.lines().size(), 3);
    EXPECT_EQ(tree.lines().at(2).level, ClientTree::OpenGroup);
    tree.setMask({});
    ASSERT_TRUE(tree.load(m_tables, true).ok());
    EXPECT_EQ(tree.lines().size(), 5);
    EXPECT_EQ(tree.closeLine(2), true);
    EXPECT_EQ(tree.lines().size(), 3);
    EXPECT_EQ(tree.isOpenGroup(buyers), false);
}

TEST(ClientRowLookTest, CellsFollowMarksChecksAndBlackList)
{
    // The check digit is wrong on purpose. For 7707083893 the weighted sum of the first nine
    // digits is 267, and 267 mod 11 is 3, so a final 4 fails and the 3 set further down passes.
    Clients c = client(u"А"_s, u"7707083894"_s);
    c.MARK = 3;
    c.COLOR = 4;
    c.BLACKLIS = 1;
    EXPECT_EQ(ClientRowLook::cell(c, ClientRowLook::ShortName).icon, u"~Flag1.ico"_s);
    EXPECT_EQ(ClientRowLook::cell(c, ClientRowLook::Marker).marker, 4);
    EXPECT_EQ(ClientRowLook::cell(c, ClientRowLook::Inn).invalid, true);
    EXPECT_EQ(ClientRowLook::cell(c, ClientRowLook::Inn).icon, u"~exclude.ico"_s);
    c.INN = u"7707083893"_s;
    EXPECT_EQ(ClientRowLook::cell(c, ClientRowLook::Inn).invalid, false);
    // The account ends in 746, and so must the BIK. The two BIKs tried differ only in their last
    // three digits, so it is this match, and not the key digit of the account, that decides the
    // result.
    c.COUNT2 = u"30101810800000000746"_s;
    c.BIK1 = u"049805000"_s;
    EXPECT_EQ(ClientRowLook::cell(c, ClientRowLook::CorrAccount).invalid, true);
    c.BIK1 = u"049805746"_s;
    EXPECT_EQ(ClientRowLook::cell(c, ClientRowLook::CorrAccount).invalid, false);
}

} // namespace
