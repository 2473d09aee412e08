/*
 * Tests the loading of the bank directory from bytes, from a file, from a web server and from
 * ready-made rows. The fixture points the data folder at a temporary directory, and small helpers
 * build input files in CP1251. Most tests load a small starting directory, take a snapshot of the
 * bank and town tables, run a load and compare. A successful load must replace both tables, and a
 * refused, failed or cancelled one must leave the snapshot equal to the first. The result is
 * checked as well: its outcome, version date, counts and the message boxes it carries.
 */
#include "counterparties/bikdirectoryload.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "platform/cp1251.h"
#include "platform/httpclient.h"
#include "support/cannedhttpsserver.h"
#include "support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Outcome = BikLoadResult::Outcome;

// Takes day, month, year, the order in which the files write a date, while QDate wants the year
// first.
DayNumber day(int d, int m, int y)
{
    return DayNumbers::fromDate(QDate(y, m, d));
}

QString fixture(const char *name)
{
    return testDataDir() + u"/bik/"_s + QString::fromLatin1(name) + u"/base.xml"_s;
}

// A "biks" file in CP1251, as the public site gives it.
QByteArray biks(const QString &rows, const QString &rootAttributes = u"version=\"15.03.2024\""_s)
{
    const QString text = u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<biks "_s + rootAttributes + u">\r\n"_s
        + rows + u"</biks>\r\n"_s;
    Result<QByteArray> bytes = Cp1251::encode(text);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : QByteArray();
}

QString bank(const QString &bik, const QString &name, const QString &city = {})
{
    // The account is 15 fixed digits plus the last five of the BIK: 044525225 gives
    // 30101810000000025225. Banks whose BIKs differ in those five digits so get different
    // accounts. Values go in unescaped, so a quote or an ampersand in a name would break the XML.
    return u"<bik bik=\""_s + bik + u"\" ks=\"301018100000000"_s + bik.right(5) + u"\" name=\""_s + name
        + u"\" city=\""_s + city + u"\"/>\r\n"_s;
}

// Both tables as they stand at one moment. Vectors compare row by row in order, which works
// because snapshot() reads through fixed keys.
struct Snapshot
{
    std::vector<BIKCode> banks;
    std::vector<BIKTown> towns;
    bool operator==(const Snapshot &) const = default;
};

// gtest finds this by argument-dependent lookup and uses it when a comparison fails. The starting
// directory prints as two banks, 041111111/1 and 042222222/0, and one town, 1=Тула.
void PrintTo(const Snapshot &s, std::ostream *os)
{
    *os << s.banks.size() << " banks:";
    for (const BIKCode &b : s.banks)
        *os << ' ' << b.NEWNUM.toStdString() << '/' << b.TOWN;
    *os << "; " << s.towns.size() << " towns:";
    for (const BIKTown &t : s.towns)
        *os << ' ' << t.NUMBER << '=' << t.NAME.toStdString();
}

class BikLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DataDictionary::setDataFolder(m_dir.path());
    }
    void TearDown() override
    {
        // These settings outlive the fixture object, so a test that points them at its local
        // server would otherwise redirect the tests after it.
        DataDictionary::setDataFolder({});
        BikDirectoryLoad::directoryAddress().remove();
        HttpClient::caFileSetting().remove();
    }

    Snapshot snapshot()
    {
        Snapshot s;
        // Fresh table managers for each call, so the rows come from tables opened after the load
        // under test.
        TableManagers tables;
        auto banks = tables.table<BIKCode>();
        auto towns = tables.table<BIKTown>();
        EXPECT_TRUE(banks.ok() && towns.ok());
        if (!banks.ok() || !towns.ok())
            return s;
        auto b = banks.value()->read(KeyRead<BIKCode>{.key = BIKCode::BY_BIK});
        auto t = towns.value()->read(KeyRead<BIKTown>{.key = BIKTown::BYNUMBER});
        EXPECT_TRUE(b.ok() && t.ok());
        // Only the record is kept. The row id is left out, since a reload that replaces the rows
        // may number them differently.
        if (b.ok())
            for (const auto &row : b.value())
                s.banks.push_back(row.rec);
        if (t.ok())
            for (const auto &row : t.value())
                s.towns.push_back(row.rec);
        return s;
    }

    // A directory already there, which failed loads must leave alone.
    Snapshot loadStartingDirectory()
    {
        // The second bank has no city, so the starting directory holds two banks but one town. Its
        // BIKs appear in none of the other inputs, so a leftover row would show up in a
        // comparison.
        const BikLoadResult r = BikDirectoryLoad::LoadBIKXml(
            biks(bank(u"041111111"_s, u"Старый банк"_s, u"Тула"_s) + bank(u"042222222"_s, u"Другой банк"_s),
                 u"version=\"01.02.2023\""_s));
        EXPECT_EQ(r.outcome, Outcome::Loaded);
        Snapshot s = snapshot();
        EXPECT_EQ(s.banks.size(), 2u);
        return s;
    }

    QTemporaryDir m_dir;
};

// Builds the record that a loaded bank should give. The field names do not tell what is in them
// here: the city goes to TELEF, the phone to SWIFT and the registration number to RKC.
BIKCode expectedBank(const char *bik, const char *ks, const QString &name, const QString &city, qint32 town,
                     const QString &address, const char *regnum, quint8 srok, DayNumber added, qint32 okato,
                     const QString &phone)
{
    BIKCode b;
    b.NEWNUM = QString::fromLatin1(bik);
    b.KSNP = QString::fromLatin1(ks);
    b.NAMEP = name;
    b.TELEF = city;
    b.TOWN = town;
    // The version date of the fixture files; the load stamps it on the banks it writes.
    b.DT_IZM = day(15, 3, 2024);
    b.ADR = address;
    b.RKC = QString::fromLatin1(regnum);
    b.SRVCS = srok;
    b.DATEIN = added;
    b.REGN = okato;
    b.SWIFT = phone;
    return b;
}

// Both forms of the file (values as attributes, values as child elements,
// CP1251) give the same directory, replacing what was there; loading twice
// gives the same directory and town numbers again.
TEST_F(BikLoadTest, LoadsAttributeAndElementFilesAlike)
{
    // Gives the first load something to replace: its two banks must be gone from the snapshot
    // afterwards.
    loadStartingDirectory();
    // Banks stand in BIK order, as snapshot() reads them. Town numbers do not follow that order:
    // the first bank here has town 2.
    const Snapshot expected{
        {
            expectedBank("044030653", "30101810500000000653", u"Северо-Западный банк ПАО Сбербанк"_s,
                         u"Санкт-Петербург"_s, 2, u"ул. Красного Текстильщика, 2"_s, "1481/1", 2, day(1, 1, 1994),
                         40, u"(812) 329-87-67"_s),
            expectedBank("044525225", "30101810400000000225", u"ПАО Сбербанк"_s, u"Москва"_s, 1,
                         u"117997, ул. Вавилова, 19"_s, "1481", 1, day(20, 6, 1991), 45, u"(495) 500-55-50"_s),
            expectedBank("044525593", "30101810200000000593", u"АО \"АЛЬФА-БАНК\""_s, u"Москва"_s, 1,
                         u"107078, ул. Каланчевская, 27"_s, "1326", 1, day(26, 1, 1991), 45, u"(495) 620-91-91"_s),
            expectedBank("045004641", "30101810500000000641", u"Сибирский банк ПАО Сбербанк"_s, u"Новосибирск"_s, 3,
                         u"630099, ул. Серебренниковская, 20"_s, "1481/2", 3, 0, 50, QString()),
        },
        {{1, u"Москва"_s}, {2, u"Санкт-Петербург"_s}, {3, u"Новосибирск"_s}},
    };
    // The second "elements" pass loads a file over its own result, which shows that town numbers
    // start from 1 again instead of growing.
    for (const char *form : {"attributes", "elements", "elements"}) {
        SCOPED_TRACE(form);
        QList<int> percents;
        BikLoadOptions options;
        // The callback holds percents by reference, so the list has to live until the load
        // returns.
        options.progress = [&percents](int p) { percents.append(p); };
        const BikLoadResult r = BikDirectoryLoad::loadFromFile(fixture(form), options);
        EXPECT_EQ(r.outcome, Outcome::Loaded);
        EXPECT_EQ(r.date, day(15, 3, 2024));
        // The bank without a name is skipped, and so is its town.
        EXPECT_EQ(r.banks, 4);
        EXPECT_EQ(r.towns, 3);
        EXPECT_TRUE(r.boxes.isEmpty());
        EXPECT_EQ(snapshot(), expected);
        ASSERT_FALSE(percents.isEmpty());
        EXPECT_EQ(percents.last(), 100);
    }
}

TEST_F(BikLoadTest, TakesVersionDatesFrom2000To2070Only)
{
    // Taken once, yet compared in later rounds too. That holds because loading the same starting
    // file again gives the same records and town numbers.
    const Snapshot before = loadStartingDirectory();
    struct Case
    {
        QString attributes;
        DayNumber date;     // 0: refused
        QString message;
    };
    const QString badDate = u"Неверная дата версии справочника БИК: \""_s;
    // Both ends of the range are accepted: 01.01.2070 loads and 02.01.2070 does not. 31.02.2024
    // has the right form but is no real day, and an ISO date has the wrong form. An absent version
    // attribute gets a message of its own, unlike an empty one.
    const QList<Case> cases = {
        {u"version=\"31.12.1999\""_s, 0, badDate + u"31.12.1999\" !|Ожидается дата дд.мм.гггг с 01.01.2000 по 01.01.2070."_s},
        {u"version=\"01.01.2000\""_s, day(1, 1, 2000), {}},
        {u"version=\"01.01.2070\""_s, day(1, 1, 2070), {}},
        {u"version=\"02.01.2070\""_s, 0, badDate + u"02.01.2070\" !|Ожидается дата дд.мм.гггг с 01.01.2000 по 01.01.2070."_s},
        {u"version=\"31.02.2024\""_s, 0, badDate + u"31.02.2024\" !|Ожидается дата дд.мм.гггг с 01.01.2000 по 01.01.2070."_s},
        {u"version=\"2024-03-15\""_s, 0, badDate + u"2024-03-15\" !|Ожидается дата дд.мм.гггг с 01.01.2000 по 01.01.2070."_s},
        {u"version=\"\""_s, 0, badDate + u"\" !|Ожидается дата дд.мм.гггг с 01.01.2000 по 01.01.2070."_s},
        {u"date=\"15.03.2024\""_s, 0, u"В файле справочника БИК не указана дата версии (атрибут version) !"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes.toStdString());
        // Each accepted load starts again from the old directory.
        loadStartingDirectory();
        const BikLoadResult r =
            BikDirectoryLoad::LoadBIKXml(biks(bank(u"044525225"_s, u"ПАО Сбербанк"_s, u"Москва"_s), c.attributes));
        EXPECT_EQ(r.date, c.date);
        if (c.date != 0) {
            EXPECT_EQ(r.outcome, Outcome::Loaded);
            const Snapshot s = snapshot();
            ASSERT_EQ(s.banks.size(), 1u);
            // The accepted date reaches the bank record too, not just the result.
            EXPECT_EQ(s.banks[0].DT_IZM, c.date);
        } else {
            EXPECT_EQ(r.outcome, Outcome::Refused);
            ASSERT_EQ(r.boxes.size(), 1);
            EXPECT_EQ(r.boxes[0].text, c.message);
            EXPECT_EQ(r.boxes[0].caption, u"У нас проблема"_s);
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// Files that are no directory, or one without banks, are refused with a
// message and the directory stays exactly as it was.
TEST_F(BikLoadTest, RefusedFilesLeaveTheDirectoryAlone)
{
    const Snapshot before = loadStartingDirectory();
    QFile good(fixture("attributes"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();

    // Well-formed XML with a real bank in it, but of another format. It must get the message that
    // names the format, not the general one for a wrong root element.
    const QByteArray ed807 = Cp1251::encode(
        u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\" EDNo=\"1\" "
        u"EDDate=\"2024-03-15\"><BICDirectoryEntry BIC=\"044525225\"><ParticipantInfo NameP=\"ПАО Сбербанк\" "
        u"Nnp=\"Москва\"/><Accounts Account=\"30101810400000000225\" RegulationAccountType=\"CRSA\"/>"
        u"</BICDirectoryEntry></ED807>"_s).value();
    const QString noBanks = u"В файле справочника БИК нет ни одного банка !|Справочник БИК оставлен без изменений."_s;
    struct Case
    {
        const char *name;
        QByteArray text;
        QString caption;
        QString message;   // the whole text, or its start for the reader's messages
    };
    // The expected text of the truncated case stops before the line number, which depends on where
    // half of the fixture falls. In "no names" one bank lacks a name and the other a BIK; both are
    // skipped, so the file counts as having none.
    const QList<Case> cases = {
        {"truncated", whole.left(whole.size() / 2), u"ToyXML.Init"_s,
         u"Ошибка загрузки объекта XML для парсинга - проверьте данные !|Строка "_s},
        {"malformed", biks(u"<bik bik=\"1\" name=\"x\"></bak>"_s), u"ToyXML.Init"_s,
         u"Ошибка загрузки объекта XML для парсинга - проверьте данные !|Строка 3"_s},
        {"ED807", ed807, u"У нас проблема"_s,
         u"Файл является справочником БИК Банка России в формате ED807 - этот формат не загружается !|"
         u"Укажите файл справочника БИК в формате biks (base.xml)."_s},
        {"other root", "<banks version=\"15.03.2024\"><bik bik=\"044525225\" name=\"x\"/></banks>",
         u"У нас проблема"_s, u"Файл не является справочником БИК: в нём нет корневого элемента biks !"_s},
        {"no bik elements", biks({}), u"У нас проблема"_s, noBanks},
        {"empty bik", biks(u"<bik/>\r\n<bik></bik>\r\n"_s), u"У нас проблема"_s, noBanks},
        {"no names", biks(u"<bik bik=\"044525225\" city=\"Москва\"/><bik name=\"Банк\"/>"_s), u"У нас проблема"_s,
         noBanks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BikLoadResult r = BikDirectoryLoad::LoadBIKXml(c.text);
        EXPECT_EQ(r.outcome, Outcome::Refused);
        // Zero even where the file had a valid version: the file without bik elements carries
        // 15.03.2024 and still reports no date.
        EXPECT_EQ(r.date, 0);
        ASSERT_EQ(r.boxes.size(), 1);
        EXPECT_EQ(r.boxes[0].caption, c.caption);
        EXPECT_TRUE(r.boxes[0].text.startsWith(c.message)) << r.boxes[0].text.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

// Towns are told apart as their key stores them: 25 characters, case
// folded. Towns equal so far share one record instead of breaking the key.
TEST_F(BikLoadTest, TownsEqualInTheirKeyShareOneRecord)
{
    // "Петропавловск-Камчатский" is 24 characters and the blank after it is the 25th, so the two
    // names differ only beyond the part that the key keeps.
    const QString longA = u"Петропавловск-Камчатский район А"_s;
    const QString longB = u"Петропавловск-Камчатский район Б"_s;
    ASSERT_EQ(longA.left(25), longB.left(25));
    // Six banks, two towns: banks 1 and 3 share the long name, banks 2, 4 and 5 differ only in
    // case and outer blanks, and bank 6 has no city.
    const BikLoadResult r = BikDirectoryLoad::LoadBIKXml(
        biks(bank(u"040000001"_s, u"Банк 1"_s, longA) + bank(u"040000002"_s, u"Банк 2"_s, u"Москва"_s)
             + bank(u"040000003"_s, u"Банк 3"_s, longB) + bank(u"040000004"_s, u"Банк 4"_s, u"МОСКВА"_s)
             + bank(u"040000005"_s, u"Банк 5"_s, u" москва  "_s) + bank(u"040000006"_s, u"Банк 6"_s)));
    ASSERT_EQ(r.outcome, Outcome::Loaded) << (r.boxes.isEmpty() ? std::string() : r.boxes[0].text.toStdString());
    EXPECT_EQ(r.towns, 2);
    const Snapshot s = snapshot();
    // The 25th character is a blank, which the stored name drops.
    const std::vector<BIKTown> towns = {{1, u"Петропавловск-Камчатский"_s}, {2, u"Москва"_s}};
    EXPECT_EQ(s.towns, towns);
    ASSERT_EQ(s.banks.size(), 6u);
    // Towns are numbered as they first appear, and 0 means no town. The first spelling names the
    // town record, so " москва  " from bank 5 joins town 2, "Москва".
    const QList<qint32> townOfBank = {1, 2, 1, 2, 2, 0};
    // Each bank keeps its own spelling in full, without the 25-character cut or the case folding;
    // only the outer blanks go.
    const QStringList telef = {longA, u"Москва"_s, longB, u"МОСКВА"_s, u"москва"_s, QString()};
    for (size_t i = 0; i < s.banks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.banks[i].TOWN, townOfBank[qsizetype(i)]);
        EXPECT_EQ(s.banks[i].TELEF, telef[qsizetype(i)]);
    }
}

// A write that fails after some banks were written rolls back whole, with
// one message, not one per bank.
TEST_F(BikLoadTest, FailureMidwayLeavesTheDirectoryAsBefore)
{
    const Snapshot before = loadStartingDirectory();
    QString rows;
    // BIKs run from 040000001 to 040000030, with the number padded to two digits, and i % 4
    // spreads the banks over four towns. Towns as well as banks are therefore at stake when the
    // load fails.
    for (int i = 1; i <= 30; ++i)
        rows += bank(u"0400000"_s + QString::number(i).rightJustified(2, u'0'), u"Банк "_s + QString::number(i),
                     u"Город "_s + QString::number(i % 4));
    // The BIK of an earlier bank, with an account of its own.
    rows += u"<bik bik=\"040000007\" ks=\"30101810999999999999\" name=\"Двойник\" city=\"Тула\"/>\r\n"_s;
    // Rows after the clash: a load that carried on past the error would have ten more banks to
    // write.
    for (int i = 31; i <= 40; ++i)
        rows += bank(u"0400000"_s + QString::number(i), u"Банк "_s + QString::number(i), u"Тула"_s);

    const BikLoadResult r = BikDirectoryLoad::LoadBIKXml(biks(rows));
    EXPECT_EQ(r.outcome, Outcome::WriteFailed);
    EXPECT_EQ(r.date, 0);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes[0].caption, u"Сообщение"_s);
    EXPECT_TRUE(r.boxes[0].text.startsWith(u"Справочник БИК не загружен: не удалось записать банк с БИК 040000007.|"
                                           u"Добавление этой записи создает дублирование для ключа: BIK:BY_BIK"_s))
        << r.boxes[0].text.toStdString();
    // Only the start and the end of the text are checked; whatever stands between them is left
    // open.
    EXPECT_TRUE(r.boxes[0].text.endsWith(u"|Справочник БИК оставлен без изменений."_s));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BikLoadTest, LockedDataFileLeavesTheDirectoryAsBefore)
{
    const Snapshot before = loadStartingDirectory();
    sqlite3 *other = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so this works only because the starting directory has
    // already made the file.
    ASSERT_EQ(sqlite3_open_v2(QDir(m_dir.path()).filePath(u"vesk.dat"_s).toUtf8().constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without a change of its own, so the load
    // cannot get it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    BikLoadOptions options;
    // Keeps the wait for the lock short; the lock is not released until the load has given up.
    options.lockTimeoutSeconds = 1;
    const BikLoadResult r = BikDirectoryLoad::loadFromFile(fixture("attributes"), options);
    // The lock goes and the connection closes before the checks, so a failed ASSERT cannot leave
    // them behind.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(r.outcome, Outcome::WriteFailed);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes[0].text, u"Нет доступа к данным для записи справочника БИК !"_s);
    EXPECT_EQ(r.boxes[0].caption, u"Сообщение"_s);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BikLoadTest, CancelDuringTheWriteRollsBack)
{
    const Snapshot before = loadStartingDirectory();
    // Rows go straight to the writing step, without XML, so the cancel can only fall in the write.
    std::vector<XmlRecord> rows;
    for (int i = 0; i < 200; ++i) {
        // A record needs a place for each known field, since Bik and Name are used as indexes into
        // it. The other fields stay empty.
        XmlRecord row(BikDirectoryLoad::fieldNames().size());
        // Gives nine digits with no repeats, from 041000000 to 041000199, so no key clash on the
        // BIK can end the load before the cancel does.
        row[BikDirectoryLoad::Bik] = u"04"_s + QString::number(1000000 + i);
        row[BikDirectoryLoad::Name] = u"Банк "_s + QString::number(i);
        rows.push_back(row);
    }
    std::atomic_bool cancel{false};
    BikLoadOptions options;
    options.cancel = &cancel;
    int lastPercent = 0;
    // Raises the flag from inside the load, at the first report of 50 percent or more. The flag
    // and lastPercent are captured by reference and must outlive the call.
    options.progress = [&](int p) {
        lastPercent = p;
        if (p >= 50)
            cancel = true;
    };
    const BikLoadResult r = BikDirectoryLoad::WriteBIKTables(rows, day(1, 3, 2024), options);
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
    // A cancel is no error, so there is nothing to show.
    EXPECT_TRUE(r.boxes.isEmpty());
    // Says two things: progress does report exactly 50, and no further report comes once the flag
    // is set.
    EXPECT_EQ(lastPercent, 50);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BikLoadTest, FileThatCannotBeReadSaysSo)
{
    const Snapshot before = loadStartingDirectory();
    QFile empty(QDir(m_dir.path()).filePath(u"empty.xml"_s));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString readFailed = u"Ошибка загрузки XML файла !"_s;
    // A blank name gives two boxes, its own reason and then the general one. A missing file, a
    // file of zero bytes and a folder in place of a file give just the general one.
    const QList<std::pair<QString, QStringList>> cases = {
        {u"  "_s, {u"Нет имени файла для загрузки !"_s, readFailed}},
        {QDir(m_dir.path()).filePath(u"missing.xml"_s), {readFailed}},
        {empty.fileName(), {readFailed}},
        {m_dir.path(), {readFailed}},
    };
    for (const auto &[name, texts] : cases) {
        SCOPED_TRACE(name.toStdString());
        const BikLoadResult r = BikDirectoryLoad::loadFromFile(name);
        EXPECT_EQ(r.outcome, Outcome::NoText);
        QStringList shown;
        for (const MessageRequest &box : r.boxes) {
            shown.append(box.text);
            EXPECT_EQ(box.caption, u"У нас проблема"_s);
        }
        EXPECT_EQ(shown, texts);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BikLoadTest, AFileBeyondTheSizeLimitIsRefusedUnread)
{
    const Snapshot before = loadStartingDirectory();
    QString rows;
    // The number is padded to five digits: 7 gives 045500007.
    for (int i = 0; i < 40; ++i)
        rows += bank(u"0455%1"_s.arg(i, 5, 10, QChar(u'0')), u"Банк"_s);
    const QByteArray text = biks(rows);
    const QString name = QDir(m_dir.path()).filePath(u"base.xml"_s);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    struct Case
    {
        qint64 limit;
        Outcome outcome;
    };
    // The limit is inclusive: a file of exactly that many bytes loads, and one byte less refuses
    // it. The refused case has to come first, because the other one replaces the directory that it
    // is compared with.
    for (const Case &c : {Case{text.size() - 1, Outcome::NoText}, Case{text.size(), Outcome::Loaded}}) {
        SCOPED_TRACE(c.limit);
        BikDirectoryLoad::maxDirectorySize().setValue(c.limit);
        const BikLoadResult r = BikDirectoryLoad::loadFromFile(name);
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.outcome == Outcome::NoText) {
            ASSERT_EQ(r.boxes.size(), 2);
            EXPECT_EQ(r.boxes[0].text, u"Файл "_s + QDir::toNativeSeparators(name) + u" больше допустимого размера ("_s
                                           + QString::number(c.limit) + u" байт) !"_s);
            EXPECT_EQ(r.boxes[1].text, u"Ошибка загрузки XML файла !"_s);
            EXPECT_EQ(snapshot(), before);
        } else {
            EXPECT_EQ(snapshot().banks.size(), 40u);
        }
    }
    // The setting must be gone before the next check, which reads the built-in limit of 32 MiB.
    BikDirectoryLoad::maxDirectorySize().remove();
    EXPECT_EQ(BikDirectoryLoad::directorySizeLimit(), 32 * 1024 * 1024);
}

TEST_F(BikLoadTest, DownloadsTheDirectoryFromTheConfiguredSite)
{
    // Read before the setting is changed below, so this is the built-in address.
    EXPECT_EQ(BikDirectoryLoad::directoryUrl(), u"https://www.bik-info.ru/base/base.xml"_s);
    QFile file(fixture("elements"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CannedHttpsServer server;
    CannedAnswer answer;
    answer.body = file.readAll();
    answer.contentType = "application/xml";
    QString error;
    ASSERT_TRUE(server.start(answer, &error)) << error.toStdString();
    // The test server brings its own certificate authority file, which the client needs in order
    // to accept the connection.
    HttpClient::caFileSetting().setValue(server.caFile());
    // The trailing slash is deliberate: the request path checked below must still start with a
    // single slash. The setting holds just the site, and the load adds the path.
    BikDirectoryLoad::directoryAddress().setValue(server.baseUrl() + u"/"_s);

    const BikLoadResult r = BikDirectoryLoad::loadFromWeb();
    EXPECT_EQ(r.outcome, Outcome::Loaded);
    EXPECT_EQ(r.date, day(15, 3, 2024));
    EXPECT_EQ(r.banks, 4);
    const QList<RecordedRequest> requests = server.requests();
    // One request is enough for the whole directory; a retry or an extra probe would show here.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/base/base.xml");
    EXPECT_EQ(snapshot().banks.size(), 4u);
}

// HTTP errors, an empty answer and a server that stalls: two boxes (what
// went wrong, then the refusal) and the directory as it was.
TEST_F(BikLoadTest, FailedDownloadsSayWhyAndChangeNothing)
{
    const Snapshot before = loadStartingDirectory();
    const QString refusal =
        u"Сервер ответил отказом на запрос справочника БИК !|Попробуйте повторить операцию через некоторое время ..."_s;
    struct Case
    {
        const char *name;
        CannedAnswer answer;
        QString first;
    };
    // The 500 answer carries a valid directory in its body, which must not be loaded because of
    // the status. The stalled one would be valid too, but comes after the time allowed.
    const QList<Case> cases = {
        {"404", {404, "<html>Not found</html>", "text/html"},
         u"Ошибка запроса: 404|Сервер 127.0.0.1 ответил ошибкой HTTP 404 (адрес не найден)"_s},
        {"500", {500, biks(bank(u"044525225"_s, u"ПАО Сбербанк"_s)), "text/xml"},
         u"Ошибка запроса: 500|Сервер 127.0.0.1 ответил ошибкой HTTP 500 (внутренняя ошибка сервера)"_s},
        {"empty", {200, {}, "text/xml"}, u"Сервер вернул пустой ответ на запрос !"_s},
        {"stall", {200, biks(bank(u"044525225"_s, u"ПАО Сбербанк"_s)), "text/xml", 5.0},
         u"Ошибка запроса: 28|Сервер 127.0.0.1 не ответил за отведённое время (2 с)"_s},
    };
    CannedHttpsServer server;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // The server starts anew for each answer, so its certificate file and address are set
        // again afterwards.
        ASSERT_TRUE(server.start(c.answer, &error)) << error.toStdString();
        HttpClient::caFileSetting().setValue(server.caFile());
        BikDirectoryLoad::directoryAddress().setValue(server.baseUrl());
        BikLoadOptions options;
        options.connectTimeoutMs = 5000;
        // Well below the 5 seconds of the stalled answer. The message gives the time in whole
        // seconds, so 1500 ms reads as 2.
        options.timeoutMs = 1500;
        const BikLoadResult r = BikDirectoryLoad::loadFromWeb(options);
        EXPECT_EQ(r.outcome, Outcome::NoText);
        EXPECT_EQ(r.date, 0);
        ASSERT_EQ(r.boxes.size(), 2);
        EXPECT_EQ(r.boxes[0].text, c.first);
        // The two captions differ: the box with the reason ends in an ellipsis, the refusal after
        // it does not.
        EXPECT_EQ(r.boxes[0].caption, u"У нас проблема ..."_s);
        EXPECT_EQ(r.boxes[1].text, refusal);
        EXPECT_EQ(r.boxes[1].caption, u"У нас проблема"_s);
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
