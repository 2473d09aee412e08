/*
 * Runs the counterparties export against a temporary data folder and checks the records, raw bytes
 * and folder it leaves. The tests fill tables where they need them, call exportNow, and read the
 * file back through readBack with the owner password; the last one checks the default file name
 * alone. The data folder and the working date are set through static calls and not held in the
 * fixture, so TearDown has to put them back for the tests that follow. Failure tests compare the
 * old file's bytes and the message boxes of the outcome.
 */
#include "counterparties/exportofficefile.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/chem.h"
#include "core/clients.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/save.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "platform/protectedfile.h"
#include "platform/workdate.h"
#include "support/fullfilesystem.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ExportOfficeTest : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, while TearDown still runs. The data folder is set
    // before a test creates its tables, so they land in m_data and the listing of m_out shows just
    // what the export left.
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(m_out.isValid());
        DataDictionary::setDataFolder(m_data.path());
        m_target = m_out.filePath(u"2024-03-05.qvo"_s);
    }
    // The target is released while m_out still exists: QTemporaryDir removes its folder on
    // destruction, which comes after TearDown.
    void TearDown() override
    {
        SetWorkDate(0);
        ProtectedFile::release(m_target);
        DataDictionary::setDataFolder({});
    }

    // The export file read back through its owner protection.
    static Result<std::vector<Save>> readBack(const QString &path, const QString &password)
    {
        ProtectedFile::release(path);
        auto file = ProtectedFile::open(path, password);
        if (!file)
            return file.error();
        auto db = (*file)->connection();
        if (!db)
            return db.error();
        Table<Save> table;
        if (auto r = table.open(*db); !r)
            return r.error();
        // Save has no key: its records are read by their row ids, in the order written.
        std::vector<Save> out;
        // Row ids are taken to run from 1 without gaps, and the first id that cannot be fetched
        // ends the list. With a header alone, row 1 is read, row 2 fails and one record is
        // returned.
        for (qint64 rowId = 1;; ++rowId) {
            auto row = table.fetchRow(rowId);
            if (!row)
                break;
            out.push_back(row->rec);
        }
        return out;
    }
    static QString password() { return DataDictionary::ownerPassword(Save::table()); }

    // The progress callback overwrites m_done and m_total at each call, so after the return they
    // hold the last reported pair. The number comes back in LONG_02 of the header, which lets a
    // test tell two exports apart.
    ExportOfficeFile::Outcome exportNow(qint32 number = 7)
    {
        ExportOfficeFile::Options options;
        options.number = number;
        options.progress = [this](qint64 done, qint64 total) {
            m_done = done;
            m_total = total;
        };
        return ExportOfficeFile::write(m_target, options);
    }

    QTemporaryDir m_data;
    QTemporaryDir m_out;
    QString m_target;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

TEST_F(ExportOfficeTest, EmptyDatabaseGivesTheHeaderOnly)
{
    // The header carries the working date in LONG_03, so the date is fixed before the export.
    SetWorkDate(DayNumbers::fromDate(QDate(2024, 3, 5)));
    const ExportOfficeFile::Outcome outcome = exportNow(1234);
    ASSERT_TRUE(outcome.written) << (outcome.boxes.isEmpty() ? std::string() : outcome.boxes[0].text.toStdString());
    // The header counts as a record: an empty database gives 1, not 0.
    EXPECT_EQ(outcome.records, 1);
    const Result<std::vector<Save>> rows = readBack(m_target, password());
    ASSERT_TRUE(rows.ok()) << rows.error().text.toStdString();
    ASSERT_EQ(rows->size(), 1u);
    const Save &h = rows->front();
    EXPECT_EQ(h.FILE, 45); // "-"
    EXPECT_EQ(h.LONG_01, -137);
    EXPECT_EQ(h.LONG_02, 1234);
    EXPECT_EQ(h.LONG_03, DayNumbers::fromDate(QDate(2024, 3, 5)));
    // The test does not fix this value, so it can check no more than the range, 0 to 8639999.
    EXPECT_GE(h.LONG_04, 0);
    EXPECT_LT(h.LONG_04, 8640000);
    EXPECT_EQ(h.LONG_05, 1);
    EXPECT_EQ(h.STRING40_01.trimmed(), u"Orlam «Кирлепа»"_s);
    // Only the export file is left in the folder: no temporary file.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"2024-03-05.qvo"_s});
}

// One group, one kind, one client and four documents are stored. Two documents are left out, one
// for its zero number and one for its zero date, so with the header the file holds 1 + 1 + 1 + 2 +
// 1 = 6 records.
TEST_F(ExportOfficeTest, RecordsOfEachKindInOrderWithSkippedDocumentsCounted)
{
    TableManagers tables;
    CVid group;
    group.NAME = u"Поставщики"_s;
    ASSERT_TRUE((*tables.table<CVid>())->insert(group).ok());
    Chem kind;
    kind.NAME = u"Аренда"_s;
    ASSERT_TRUE((*tables.table<Chem>())->insert(kind).ok());
    Clients c;
    const QString longName = QString(u"Общество с ограниченной ответственностью «Ромашка» "_s).repeated(6).left(250);
    ASSERT_EQ(longName.size(), 250);
    c.PAY_1 = longName;
    c.INN = u"0274062111"_s;
    c.BANK1 = QString(u"Банк "_s).repeated(20);
    // The group gets its number when it is inserted, so the insert has to come before this line.
    c.CVID = group.NUMBER;
    c.FIZIK = 1;
    c.COLOR = 12;
    ASSERT_TRUE((*tables.table<Clients>())->insert(c).ok());
    Table<Vesk> &vesk = **tables.table<Vesk>();
    // Pairs of number and date. Documents 5 and 7 reach the file, 6 is skipped for its zero date,
    // and 10 becomes the zero-number case further down.
    const std::pair<qint32, qint32> documents[] = {{5, 80000}, {10, 80001}, {6, 0}, {7, 80002}};
    for (const auto &[number, date] : documents) {
        Vesk v;
        v.NUMBER = number;
        v.DATEX = date;
        v.S1 = 123456; // 1 234,56
        // 0x1FF is 511 and does not fit in a byte; BYTE_10 must come back as 0xFF.
        v.COLOR = 0x1FF;
        v.REMARK_1 = u"Оплата по счёту № 1"_s;
        ASSERT_TRUE(vesk.insert(v).ok());
    }

    // A document of number 0 cannot be inserted (it would be numbered): the
    // stored number is changed behind the table's back, as an old file may hold it.
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(m_data.path()).filePath(u"vesk.dat"_s)).constData(), &db), SQLITE_OK);
        const QByteArray sql = QByteArray("UPDATE ") + Vesk::table().innerName + " SET NUMBER = 0 WHERE NUMBER = 10";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    const ExportOfficeFile::Outcome outcome = exportNow();
    ASSERT_TRUE(outcome.written);
    // Progress runs over the source records, 1 + 1 + 1 + 4 = 7, and leaves the header out.
    EXPECT_EQ(m_total, 7);
    EXPECT_EQ(m_done, m_total); // the skipped documents are counted too
    const Result<std::vector<Save>> rows = readBack(m_target, password());
    ASSERT_TRUE(rows.ok()) << rows.error().text.toStdString();
    std::vector<int> kinds;
    for (const Save &s : *rows)
        kinds.push_back(s.FILE);
    EXPECT_EQ(kinds, (std::vector<int>{45, 5, 6, 19, 19, 23}));

    const Save &g = (*rows)[1];
    EXPECT_EQ(g.LONG_01, group.NUMBER);
    EXPECT_EQ(g.STRING40_01.trimmed(), u"Поставщики"_s);
    const Save &d = (*rows)[3];
    EXPECT_EQ(d.LONG_01, 5);
    EXPECT_EQ(d.LONG_02, 80000);
    EXPECT_DOUBLE_EQ(d.REAL_01, 1234.56);
    EXPECT_EQ(d.BYTE_10, 0xFF);
    EXPECT_EQ(d.MEMO_02, u"Оплата по счёту № 1"_s);
    EXPECT_EQ((*rows)[4].LONG_01, 7);
    const Save &k = (*rows)[5];
    EXPECT_EQ(k.LONG_01, c.NOMER);
    EXPECT_EQ(k.LONG_06, group.NUMBER);
    EXPECT_EQ(k.LONG_10, 1);
    EXPECT_EQ(k.STRING250_01, longName);
    // The slices at 40 and 80 both end in a letter, so they can be compared untrimmed, unlike the
    // bank name's slice, whose last character is a blank.
    EXPECT_EQ(k.STRING40_03, longName.mid(40, 40));
    EXPECT_EQ(k.STRING40_04, longName.mid(80, 40));
    EXPECT_EQ(k.STRING40_06.trimmed(), c.BANK1.mid(40, 40).trimmed()); // stored without its trailing blank
    EXPECT_EQ(k.STRING40_01.trimmed(), u"0274062111"_s);
    EXPECT_EQ(k.BYTE_05, 1);
    EXPECT_EQ(k.BYTE_07, 12);
}

TEST_F(ExportOfficeTest, WrongPasswordIsRefused)
{
    ASSERT_TRUE(exportNow().written);
    const Result<std::vector<Save>> rows = readBack(m_target, u"Wrongpass11"_s);
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().messageNo, 26);
    QFile raw(m_target);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // A plain SQLite database starts with this text, so its absence from the raw bytes shows that
    // the header page was not written unencrypted.
    EXPECT_FALSE(raw.readAll().contains("SQLite format 3")); // never in the clear
}

TEST_F(ExportOfficeTest, FailuresKeepTheOldFile)
{
    ASSERT_TRUE(exportNow(1).written);
    QFile before(m_target);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    {
        TableManagers tables;
        Clients c;
        // A name of 19 * 13 = 247 characters gives the second export more to write than the first,
        // which held the header alone.
        c.PAY_1 = QString(u"Большой контрагент "_s).repeated(13);
        ASSERT_TRUE((*tables.table<Clients>())->insert(c).ok());
    }
    ExportOfficeFile::Outcome full;
    {
        // The limit leaves 64 bytes more than the old file takes and lasts to the end of this
        // block, so the checks below run without it.
        FullFileSystem limit(old.size() + 64);
        ASSERT_TRUE(limit.active());
        full = exportNow(2);
    }
    EXPECT_FALSE(full.written);
    ASSERT_EQ(full.boxes.size(), 1);
    EXPECT_EQ(full.boxes[0].text, u"Проблемы с записью в файл: "_s + m_target);
    QFile after(m_target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"2024-03-05.qvo"_s});

    const QString nowhere = m_out.filePath(u"нет/такой/папки/x.qvo"_s);
    // Three blanks are added to the path and the expected message has none: trailing blanks are
    // cut before the path is used in the text.
    const ExportOfficeFile::Outcome missing = ExportOfficeFile::write(nowhere + u"   "_s, {});
    ASSERT_EQ(missing.boxes.size(), 1);
    EXPECT_EQ(missing.boxes[0].text, u"Невозможно создать файл: "_s + nowhere);
    EXPECT_EQ(missing.boxes[0].caption, u"Сообщение"_s);
}

TEST_F(ExportOfficeTest, ExportingAgainReplacesTheFile)
{
    ASSERT_TRUE(exportNow(1).written);
    ASSERT_TRUE(exportNow(2).written);
    // An export that appended would leave two headers here; a single one with number 2 shows the
    // replacement.
    const Result<std::vector<Save>> rows = readBack(m_target, password());
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().LONG_02, 2);
}

TEST_F(ExportOfficeTest, DefaultNameFollowsTheWorkingDate)
{
    // The day number is passed in directly, so no working date is set. Month and day are padded to
    // two digits, as in 2024-03-05.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(ExportOfficeFile::defaultFileName(DayNumbers::fromDate(QDate(2024, 3, 5))), QDir(documents).filePath(u"2024-03-05.qvo"_s));
    EXPECT_EQ(ExportOfficeFile::defaultFileName(DayNumbers::fromDate(QDate(1999, 12, 31))), QDir(documents).filePath(u"1999-12-31.qvo"_s));
}

} // namespace
