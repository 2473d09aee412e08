/*
 * Covers the typed table layer over SQLite: automatic numbers, conflict checks, unique and
 * optional keys, Russian sorting, text capacities, paging, transactions, locking, schema upgrades
 * and in-memory databases. Record structs describe their columns and keys in table() and expose
 * their members through fields(), and Table uses both to store and read them. Insert writes the
 * assigned numbers and trimmed texts back into the caller's buffer. Update and remove take the row
 * as it was read, so a test must keep its buffers in step with the file.
 */
#include <thread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/database.h"
#include "platform/runtimeerrors.h"
#include "platform/table.h"
#include "platform/transaction.h"

using namespace Qt::StringLiterals;

namespace {

// A document numbered as a whole and within its year.
struct Doc
{
    // The values are positions in the .keys list below, so both must stay in the same order.
    enum Key { KEY_1, KEY_3, BY_NAME };
    qint32 NUMBER = 0;
    qint32 YEAR = 0;
    qint32 NOMER = 0;
    QString NAME;
    qint64 SUM = 0;

    static const TableDef &table()
    {
        // Key parts are field positions counted from 0. autoNumber counts key parts from 1: KEY_1
        // numbers its only part, while KEY_3 numbers its second part, NOMER, separately for each
        // YEAR. KEY_3 is not unique, so a typed NOMER may repeat.
        static const TableDef def{
            .label = "Doc",
            .prefix = "DOC",
            .file = "docs.dat",
            .innerName = "Doc1",
            .fields = {{"NUMBER", FieldType::Int32},
                       {"YEAR", FieldType::Int32},
                       {"NOMER", FieldType::Int32},
                       {"NAME", FieldType::Text, 20},
                       {"SUM", FieldType::Decimal, 13, 2}},
            .keys = {{.name = "KEY_1", .parts = {{0}}, .primary = true, .unique = true, .autoNumber = 1, .description = ""},
                     {.name = "KEY_3", .parts = {{1}, {2}}, .optional = true, .autoNumber = 2, .description = ""},
                     {.name = "BY_NAME", .parts = {{3}}, .description = ""}},
        };
        return def;
    }
    // The order must match .fields above, since a value is tied to its column by position alone.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.YEAR);
        v(self.NOMER);
        v(self.NAME);
        v(self.SUM);
    }
    bool operator==(const Doc &) const = default;
};

// The same table with a number that is never given twice.
const TableDef &keptNumbersDef()
{
    // A copy under another innerName, so it can live beside the Doc table in the same file. Only
    // the two numbering keys differ, which lets a test compare both behaviours on equal data.
    static const TableDef def = [] {
        TableDef d = Doc::table();
        d.innerName = "Kept1";
        d.keys[0].keepHighWater = true;
        d.keys[1].keepHighWater = true;
        return d;
    }();
    return def;
}

// Names under a unique case-folded key, a case-kept key, a descending key,
// and texts of each capacity rule.
struct Name
{
    // Follows the order of .keys below, as in Doc.
    enum Key { BY_ID, BY_NAME, BY_CODE, BY_ID_DESC };
    qint32 ID = 0;
    QString NAME;
    QString CODE;
    QString SHORT;
    QString MEMO;

    static const TableDef &table()
    {
        // BY_ID and BY_ID_DESC share field 0, and the true in the second one's part turns the
        // order round. BY_CODE sets noCase to false, so "B" and "b" are different there, and being
        // optional it leaves out blank codes.
        static const TableDef def{
            .label = "Name",
            .prefix = "NAM",
            .file = "names.dat",
            .innerName = "Names",
            .fields = {{"ID", FieldType::Int32},
                       {"NAME", FieldType::Text, 30},
                       {"CODE", FieldType::CText, 6},
                       {"SHORT", FieldType::PText, 4},
                       {"MEMO", FieldType::Memo, 10}},
            .keys = {{.name = "BY_ID", .parts = {{0}}, .primary = true, .unique = true, .autoNumber = 1, .description = ""},
                     {.name = "BY_NAME", .parts = {{1}}, .unique = true, .description = ""},
                     {.name = "BY_CODE", .parts = {{2}}, .noCase = false, .optional = true, .description = ""},
                     {.name = "BY_ID_DESC", .parts = {{0, true}}, .description = ""}},
        };
        return def;
    }
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.ID);
        v(self.NAME);
        v(self.CODE);
        v(self.SHORT);
        v(self.MEMO);
    }
    bool operator==(const Name &) const = default;
};

// Leaves NUMBER at 0, and NOMER too unless given, which asks insert to number them.
Doc doc(qint32 year, const QString &name = {}, qint32 nomer = 0)
{
    Doc d;
    d.YEAR = year;
    d.NOMER = nomer;
    d.NAME = name;
    return d;
}

template <class R>
std::vector<R> records(const Result<std::vector<TableRow<R>>> &rows)
{
    std::vector<R> out;
    for (const auto &r : rows.value())
        out.push_back(r.rec);
    return out;
}

// R is deduced from the table alone, so callers can pass a braced initializer as the read. A
// failed read is reported as a test failure and gives an empty list.
template <class R>
QStringList names(Table<R> &table, KeyRead<R> read)
{
    QStringList out;
    auto rows = table.read(read);
    EXPECT_TRUE(rows.ok()) << rows.error().text.toStdString();
    if (rows)
        for (const auto &r : rows.value())
            out << r.rec.NAME;
    return out;
}

class StorageTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto r = m_docs.open(path(u"docs.dat"_s));
        ASSERT_TRUE(r.ok()) << r.error().text.toStdString();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Declared before the table so that it is destroyed after it: the table lets go of the file
    // before the folder is removed.
    QTemporaryDir m_dir;
    Table<Doc> m_docs;
};

TEST_F(StorageTable, AutoNumbersWholeAndWithinTheFirstComponent)
{
    struct Case
    {
        qint32 year;
        qint32 number;
        qint32 nomer;
    };
    // A new year restarts at 1 even below the previous year's numbers; an
    // older year goes on from its own highest.
    const Case cases[] = {{2023, 1, 1}, {2023, 2, 2}, {2023, 3, 3}, {2024, 4, 1}, {2024, 5, 2}, {2023, 6, 4}};
    // The rows build on each other. The fourth opens 2024 and gets NOMER 1 while NUMBER goes on to
    // 4; the sixth returns to 2023, whose highest NOMER is 3, and gets 4.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        Doc d = doc(c.year);
        auto id = m_docs.insert(d);
        ASSERT_TRUE(id.ok()) << id.error().text.toStdString();
        EXPECT_EQ(d.NUMBER, c.number);
        EXPECT_EQ(d.NOMER, c.nomer);
        auto stored = m_docs.fetchRow(id.value());
        ASSERT_TRUE(stored.ok());
        // The stored row equals the buffer, so insert wrote both numbers back into d.
        EXPECT_EQ(stored->rec, d);
    }
    // A number the user typed is kept, even a repeated one in a key with duplicates.
    Doc typed = doc(2024, u"typed"_s, 2);
    // NOMER 2 already exists in 2024, on the record with NUMBER 5. NUMBER was left at 0 and so
    // continues after 6.
    ASSERT_TRUE(m_docs.insert(typed).ok());
    EXPECT_EQ(typed.NOMER, 2);
    EXPECT_EQ(typed.NUMBER, 7);
    // 2025 has no records and would start at 1, while 2023 has reached 4.
    EXPECT_EQ(m_docs.nextNumber(Doc::KEY_3, doc(2025)).value(), 1);
    EXPECT_EQ(m_docs.nextNumber(Doc::KEY_3, doc(2023)).value(), 5);
}

TEST_F(StorageTable, DeletedHighestNumberIsReusedOnlyWithoutTheHighWaterMark)
{
    Table<Doc> kept(keptNumbersDef());
    ASSERT_TRUE(kept.open(path(u"docs.dat"_s)).ok());
    // Both tables go through the same steps: insert 1 and 2, delete 2, insert again. The plain
    // table looks at the highest number present, 1, and gives 2 again; the other remembers that 2
    // was used and gives 3.
    for (Table<Doc> *table : {&m_docs, &kept}) {
        SCOPED_TRACE(table->def().innerName);
        Doc a = doc(2024), b = doc(2024);
        ASSERT_TRUE(table->insert(a).ok());
        auto idB = table->insert(b);
        ASSERT_TRUE(idB.ok());
        ASSERT_EQ(b.NUMBER, 2);
        // The row passed is the id together with the buffer as insert left it, which matches what
        // is stored.
        ASSERT_TRUE(table->remove({idB.value(), b}).ok());
        Doc c = doc(2024);
        ASSERT_TRUE(table->insert(c).ok());
        const bool keeps = table == &kept;
        EXPECT_EQ(c.NUMBER, keeps ? 3 : 2);
        EXPECT_EQ(c.NOMER, keeps ? 3 : 2);
    }
    // The mark survives reopening: it is stored in the file.
    kept.close();
    ASSERT_TRUE(kept.open(path(u"docs.dat"_s)).ok());
    // Returns a result that holds an optional row, as the table may be empty. That is why both
    // layers are tested here and unwrapped with ** below.
    auto last = kept.last(Doc::KEY_1);
    ASSERT_TRUE(last.ok() && last.value());
    ASSERT_TRUE(kept.remove(**last).ok());
    Doc d = doc(2024);
    ASSERT_TRUE(kept.insert(d).ok());
    // The deleted row held 3 and only 1 is left. Counting from the records would give 2, so the 4
    // can only come from the stored mark.
    EXPECT_EQ(d.NUMBER, 4);
}

TEST_F(StorageTable, TypedNumberRaisesTheHighWaterMarkToo)
{
    Table<Doc> kept(keptNumbersDef());
    ASSERT_TRUE(kept.open(path(u"docs.dat"_s)).ok());
    Doc a = doc(2024);
    ASSERT_TRUE(kept.insert(a).ok());
    Doc typed = doc(2024);
    typed.NUMBER = 5;
    auto id = kept.insert(typed);
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(kept.remove({id.value(), typed}).ok());
    Doc next = doc(2024);
    ASSERT_TRUE(kept.insert(next).ok());
    // The typed 5 was deleted again and only 1 is left, yet the next number is 6 because the
    // insert of 5 had raised the mark.
    EXPECT_EQ(next.NUMBER, 6);
}

TEST_F(StorageTable, SecondWriterOfARecordIsRefusedAndNothingOverwritten)
{
    Doc d = doc(2024, u"first"_s);
    ASSERT_TRUE(m_docs.insert(d).ok());
    // Two windows read the same record into their own buffers.
    Table<Doc> other;
    ASSERT_TRUE(other.open(path(u"docs.dat"_s)).ok());
    // Fetched before either side writes, so both hold the record named "first" as the state to
    // compare against.
    auto mine = m_docs.fetch(Doc::KEY_1, d);
    auto theirs = other.fetch(Doc::KEY_1, d);
    ASSERT_TRUE(mine.ok() && theirs.ok());

    Doc changedByThem = theirs->rec;
    changedByThem.NAME = u"theirs"_s;
    ASSERT_TRUE(other.update(theirs.value(), changedByThem).ok());

    Doc changedByMe = mine->rec;
    changedByMe.NAME = u"mine"_s;
    changedByMe.SUM = 100;
    // The row in hand still says "first" while the file says "theirs". The update must be refused
    // as a whole, so SUM is not stored either.
    auto refused = m_docs.update(mine.value(), changedByMe);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().messageNo, 7);
    EXPECT_EQ(refused.error().code, int(RuntimeError::RecordChanged));
    EXPECT_EQ(m_docs.fetchRow(mine->rowId)->rec, changedByThem);

    // A delete from the stale buffer is refused the same way; once the
    // record is gone, message 9.
    EXPECT_EQ(m_docs.remove(mine.value()).error().messageNo, 7);
    // Read again because a remove is checked against the stored record, and the earlier buffers no
    // longer match it.
    auto fresh = m_docs.fetchRow(mine->rowId);
    ASSERT_TRUE(other.remove(fresh.value()).ok());
    EXPECT_EQ(m_docs.update(fresh.value(), changedByMe).error().messageNo, 9);
    EXPECT_EQ(m_docs.fetchRow(mine->rowId).error().code, int(RuntimeError::RecordNotFound));
}

TEST_F(StorageTable, DuplicateInAUniqueKeyNamesTheKey)
{
    Doc a = doc(2024);
    ASSERT_TRUE(m_docs.insert(a).ok());
    Doc b = doc(2024);
    // A number that is not 0 is taken as typed, so no automatic number steps in to avoid the
    // clash.
    b.NUMBER = a.NUMBER;
    auto r = m_docs.insert(b);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().messageNo, 15);
    EXPECT_EQ(r.error().code, int(RuntimeError::DuplicateKey));
    // The text joins the table's prefix and the key's name.
    EXPECT_EQ(r.error().argValue(u"Message"_s), u"DOC:KEY_1"_s);

    // An update onto another record's unique value is refused too.
    Doc c = doc(2024);
    auto idC = m_docs.insert(c);
    ASSERT_TRUE(idC.ok());
    Doc moved = c;
    moved.NUMBER = a.NUMBER;
    auto u = m_docs.update({idC.value(), c}, moved);
    EXPECT_EQ(u.error().messageNo, 15);
    // c was given NUMBER 2 and asked for 1, which a holds. The refused update leaves the stored
    // record as it was.
    EXPECT_EQ(m_docs.fetchRow(idC.value())->rec, c);
}

TEST_F(StorageTable, CaseFoldedKeyIsUniqueAcrossCaseAndSortsRussianStyle)
{
    Table<Name> table;
    ASSERT_TRUE(table.open(path(u"names.dat"_s)).ok());
    // Inserted out of order and in mixed case, so a correct listing can come only from the key.
    for (const QString &n : {u"ёлка"_s, u"Ромашка"_s, u"Жук"_s, u"Ель"_s, u"Ёж"_s, u"Zebra"_s, u"apple"_s, u"яблоко"_s}) {
        Name rec;
        rec.NAME = n;
        ASSERT_TRUE(table.insert(rec).ok()) << n.toStdString();
    }
    // These differ from stored names only in case or, in "ромашка  ", in trailing spaces as well,
    // so the unique key must refuse them.
    for (const QString &n : {u"ЁЛКА"_s, u"РОМАШКА"_s, u"ромашка  "_s, u"APPLE"_s}) {
        SCOPED_TRACE(n.toStdString());
        Name rec;
        rec.NAME = n;
        auto r = table.insert(rec);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().messageNo, 15);
        EXPECT_EQ(r.error().argValue(u"Message"_s), u"NAM:BY_NAME"_s);
    }
    // Latin comes before Cyrillic, and ё has its own place right after е. "Ёж" precedes "ёлка"
    // because ж comes before л, whatever the case of the first letter. Plain code point order
    // would put ё after я.
    const QStringList expected{u"apple"_s, u"Zebra"_s, u"Ель"_s, u"Ёж"_s, u"ёлка"_s, u"Жук"_s, u"Ромашка"_s, u"яблоко"_s};
    EXPECT_EQ(names(table, {.key = Name::BY_NAME}), expected);
    QStringList reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(names(table, {.key = Name::BY_NAME, .backwards = true}), reversed);

    // A located value ignores case too.
    Name probe;
    probe.NAME = u"ЁЛ"_s;
    // Finds the first name at or after the probe, so a beginning is enough: "ЁЛ" passes over "Ёж"
    // and lands on "ёлка".
    auto found = table.locate(Name::BY_NAME, probe);
    ASSERT_TRUE(found.ok() && found.value());
    EXPECT_EQ(found.value()->rec.NAME, u"ёлка"_s);
    probe.NAME = u"ЁЛКА"_s;
    // Takes the whole key value, and still ignores case.
    auto exact = table.fetch(Name::BY_NAME, probe);
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(exact->rec.NAME, u"ёлка"_s);
}

TEST(StorageCollation, FoldsCaseAndPlacesYoAfterYe)
{
    struct Case
    {
        QString a;
        QString b;
        int sign;
    };
    // In "ежик" against "ёж" the first letters already differ, so the rest has no say. "10"
    // precedes "9" because digits are compared as characters and not as numbers.
    const Case cases[] = {
        {u"ёлка"_s, u"ЁЛКА"_s, 0},   {u"Ромашка"_s, u"РОМАШКА"_s, 0}, {u"Straße"_s, u"STRAßE"_s, 0},
        {u"е"_s, u"ё"_s, -1},        {u"ё"_s, u"ж"_s, -1},            {u"Ё"_s, u"ж"_s, -1},
        {u"ежик"_s, u"ёж"_s, -1},    {u"z"_s, u"а"_s, -1},            {u"Z"_s, u"а"_s, -1},
        {u"abc"_s, u"ab"_s, 1},      {u""_s, u"a"_s, -1},             {u"я"_s, u"Ё"_s, 1},
        {u"10"_s, u"9"_s, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.a + u" / "_s + c.b).toStdString());
        const int r = ruFoldCompare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        // Swapping the arguments must swap the sign. A comparison without this symmetry would give
        // SQLite an inconsistent index order.
        const int back = ruFoldCompare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST_F(StorageTable, TextsAreStoredTrimmedAndCutToTheirCapacity)
{
    Table<Name> table;
    ASSERT_TRUE(table.open(path(u"names.dat"_s)).ok());
    Name rec;
    rec.NAME = u"Абвгдеёжзийклмнопрстуфхцчшщъыьэюя   "_s;   // 33 letters into text(30)
    rec.CODE = u"123456789"_s;                               // ctext(6) holds 5
    rec.SHORT = u"abc  "_s;                                  // ptext(4) holds 3
    rec.MEMO = u"0123456789ABC"_s;                           // memo of 10
    auto id = table.insert(rec);
    ASSERT_TRUE(id.ok());
    const Name stored = table.fetchRow(id.value())->rec;
    // Exactly 30 letters are left, with э, ю and я cut off. They take 60 bytes in UTF-8, so the
    // capacity counts characters and not bytes.
    EXPECT_EQ(stored.NAME, u"Абвгдеёжзийклмнопрстуфхцчшщъыь"_s);
    EXPECT_EQ(stored.CODE, u"12345"_s);
    EXPECT_EQ(stored.SHORT, u"abc"_s);
    EXPECT_EQ(stored.MEMO, u"0123456789"_s);
    // The buffer was given the stored form, so it updates without a conflict.
    EXPECT_EQ(rec, stored);
    Name changed = rec;
    changed.SHORT = u"x"_s;
    EXPECT_TRUE(table.update({id.value(), rec}, changed).ok());
}

TEST_F(StorageTable, OptionalKeyLeavesOutBlankRecordsAndCaseKeptKeyKeepsCase)
{
    // Insert numbers NOMER even in year 0, so the blank record is made by an
    // update that sets NOMER back to 0.
    Doc blank = doc(0);
    // The insert gives NOMER 1 in year 0, which is enough to put the record into KEY_3.
    auto id = m_docs.insert(blank);
    ASSERT_TRUE(id.ok());
    Doc zero = blank;
    zero.NOMER = 0;
    // Now YEAR and NOMER are both 0, so all parts of KEY_3 are blank and the update must take the
    // record out of that key.
    ASSERT_TRUE(m_docs.update({id.value(), blank}, zero).ok());
    Doc dated = doc(2024, u"dated"_s);
    ASSERT_TRUE(m_docs.insert(dated).ok());

    auto byYear = m_docs.read({.key = Doc::KEY_3});
    ASSERT_TRUE(byYear.ok());
    ASSERT_EQ(byYear->size(), 1u);
    EXPECT_EQ(byYear->front().rec.NAME, u"dated"_s);
    // KEY_1 is not optional, so it still lists both records.
    EXPECT_EQ(m_docs.read({.key = Doc::KEY_1})->size(), 2u);

    Table<Name> table;
    ASSERT_TRUE(table.open(path(u"names.dat"_s)).ok());
    // The names differ because BY_NAME is unique and would refuse a repeat. Only the codes matter
    // to this check.
    for (const auto &[name, code] : {std::pair{u"one"_s, u"b"_s}, {u"two"_s, u"B"_s}, {u"three"_s, u""_s}, {u"four"_s, u"a"_s}}) {
        Name rec;
        rec.NAME = name;
        rec.CODE = code;
        ASSERT_TRUE(table.insert(rec).ok());
    }
    // Case kept: "B" before "a" before "b"; the blank code is left out.
    EXPECT_EQ(names(table, {.key = Name::BY_CODE}), (QStringList{u"two"_s, u"four"_s, u"one"_s}));
}

TEST_F(StorageTable, DescendingKeyReadsFromTheHighestAndLocatesDownwards)
{
    Table<Name> table;
    ASSERT_TRUE(table.open(path(u"names.dat"_s)).ok());
    // IDs are assigned 1 to 5 in insert order, so the names double as the expected IDs.
    for (int i = 1; i <= 5; ++i) {
        Name rec;
        rec.NAME = QString::number(i);
        ASSERT_TRUE(table.insert(rec).ok());
    }
    EXPECT_EQ(names(table, {.key = Name::BY_ID_DESC}), (QStringList{u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(names(table, {.key = Name::BY_ID_DESC, .backwards = true}),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    Name probe;
    probe.ID = 3;
    // The start is inclusive and follows the key's own direction, so from 3 the read goes down to
    // 1.
    EXPECT_EQ(names(table, {.key = Name::BY_ID_DESC, .from = &probe, .fromParts = 1}),
              (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    Name low;
    low.ID = 4;   // in key order 4 comes before 2
    Name high;
    high.ID = 2;
    EXPECT_EQ(names(table, {.key = Name::BY_ID_DESC, .lower = &low, .lowerParts = 1, .upper = &high, .upperParts = 1}),
              (QStringList{u"4"_s, u"3"_s, u"2"_s}));
    // Measured along the key's direction: 3 lies halfway between the first value, 5, and the last,
    // 1.
    EXPECT_DOUBLE_EQ(table.approximatePosition(Name::BY_ID_DESC, probe).value(), 0.5);
    probe.ID = 5;
    EXPECT_DOUBLE_EQ(table.approximatePosition(Name::BY_ID_DESC, probe).value(), 0.0);
}

TEST_F(StorageTable, RowWindowsPageThroughDuplicatesWithoutLosingRows)
{
    // 30 documents, three of each NOMER in a year, so windows split duplicates.
    {
        // Puts the 30 inserts into one commit. The table takes part because the transaction is
        // opened on the table's own database.
        Transaction tx(*m_docs.database(), 5);
        ASSERT_TRUE(tx.ok());
        for (int i = 0; i < 30; ++i) {
            // i % 3 spreads the records over 2020 to 2022, ten to a year. i / 9 gives NOMER 1 for
            // i from 0 to 8, which is three in each year, and reaches 4 for 27 to 29, which is one
            // in each year.
            Doc d = doc(2020 + i % 3, QString::number(i), 1 + i / 9);
            ASSERT_TRUE(m_docs.insert(d).ok());
        }
        ASSERT_TRUE(tx.commit().ok());
    }
    // The full read is the reference order that the windows must reproduce.
    auto all = m_docs.read({.key = Doc::KEY_3});
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 30u);

    // Forwards in windows of 7 from the start, then backwards from the end.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        std::vector<TableRow<Doc>> seen;
        // Holds a copy of the last row seen, because the page it came from is gone on the next
        // pass.
        std::optional<TableRow<Doc>> position;
        for (;;) {
            // The position is a whole row and not just a key value. The first seven rows of 2020
            // end inside the group with NOMER 3, so going on after that key value alone would skip
            // its two other rows. The 30 rows come as 7, 7, 7, 7 and 2, and an empty page then
            // ends the loop.
            auto page = m_docs.read({.key = Doc::KEY_3, .backwards = backwards, .after = position ? &*position : nullptr, .limit = 7});
            ASSERT_TRUE(page.ok());
            if (page->empty())
                break;
            EXPECT_LE(page->size(), 7u);
            seen.insert(seen.end(), page->begin(), page->end());
            position = page->back();
        }
        // Must stop the test on a wrong count, since the loop below indexes all by the same
        // positions.
        ASSERT_EQ(seen.size(), 30u);
        for (size_t i = 0; i < seen.size(); ++i) {
            // Backwards, row i mirrors row 29 - i, also among rows with equal key values.
            const auto &expected = backwards ? (*all)[29 - i] : (*all)[i];
            EXPECT_EQ(seen[i].rowId, expected.rowId);
        }
    }

    // Bounds on the first component, a located start and a filter.
    Doc year = doc(2021);
    // With one part compared, only YEAR bounds the read and the probe's NOMER of 0 plays no role.
    // One record serves as both bounds, and both are inclusive.
    auto inYear = m_docs.read({.key = Doc::KEY_3, .lower = &year, .lowerParts = 1, .upper = &year, .upperParts = 1});
    ASSERT_EQ(inYear->size(), 10u);
    for (const auto &r : *inYear)
        EXPECT_EQ(r.rec.YEAR, 2021);
    Doc start = doc(2021, {}, 3);
    auto from = m_docs.read({.key = Doc::KEY_3, .from = &start, .fromParts = 2, .upper = &year, .upperParts = 1});
    EXPECT_EQ(from->size(), 4u);   // NOMER 3 and 4 of 2021
    // The limit counts the rows that pass the filter, not the rows scanned. Three records have
    // NOMER 4, one in each year and last within it, and the read stops after two of them.
    auto filtered = m_docs.read({.key = Doc::KEY_3, .limit = 2, .filter = [](const Doc &d) { return d.NOMER == 4; }});
    ASSERT_EQ(filtered->size(), 2u);
    EXPECT_EQ(filtered->at(0).rec.NOMER, 4);
    EXPECT_EQ(filtered->at(1).rec.NOMER, 4);

    // The first and last rows, and a rough scroll position.
    EXPECT_EQ(m_docs.first(Doc::KEY_3).value()->rowId, all->front().rowId);
    EXPECT_EQ(m_docs.last(Doc::KEY_3).value()->rowId, all->back().rowId);
    EXPECT_EQ(m_docs.next(Doc::KEY_3, (*all)[4]).value()->rowId, (*all)[5].rowId);
    EXPECT_EQ(m_docs.previous(Doc::KEY_3, (*all)[4]).value()->rowId, (*all)[3].rowId);
    // Going past the end is not an error: the result is ok and holds no row.
    EXPECT_FALSE(m_docs.next(Doc::KEY_3, all->back()).value().has_value());
    // Ten of the 30 rows sort before 2021, yet the answer is 0.5, because 2021 lies halfway
    // between 2020 and 2022. The position comes from the key values and not from a row count.
    EXPECT_DOUBLE_EQ(m_docs.approximatePosition(Doc::KEY_3, doc(2021)).value(), 0.5);
}

TEST_F(StorageTable, TransactionFailingMidwayLeavesTheFileAsBefore)
{
    Doc kept = doc(2024, u"kept"_s);
    ASSERT_TRUE(m_docs.insert(kept).ok());
    {
        Transaction tx(*m_docs.database(), 2);
        ASSERT_TRUE(tx.ok());
        Doc a = doc(2024, u"a"_s), b = doc(2024, u"b"_s);
        ASSERT_TRUE(m_docs.insert(a).ok());
        ASSERT_TRUE(m_docs.insert(b).ok());
        Doc clash = doc(2024);
        // Repeats a unique number on purpose, so the third insert fails after two have succeeded
        // in the same transaction.
        clash.NUMBER = kept.NUMBER;
        ASSERT_FALSE(m_docs.insert(clash).ok());
        // Not committed: rolled back when the scope ends.
    }
    // Leaving the scope without a commit ended the transaction, so later writes do not fall into
    // it.
    EXPECT_FALSE(m_docs.database()->inTransaction());
    auto rows = m_docs.read({.key = Doc::KEY_1});
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().rec, kept);
    // A fresh connection sees the same.
    sqlite3 *raw = nullptr;
    // Opened through SQLite directly, so the count depends neither on Table nor on the connection
    // that did the rollback.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path(u"docs.dat"_s)).constData(), &raw), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM Doc1", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 1);
    // The statement is finalized before the close, because sqlite3_close refuses a connection that
    // still has open statements.
    sqlite3_finalize(s);
    sqlite3_close(raw);
}

TEST_F(StorageTable, LockedFileGivesTheLockErrorWithinTheTimeOut)
{
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path(u"docs.dat"_s)).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without needing a write. A plain BEGIN would
    // take no lock yet, and the insert below would succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Shortens the wait for a lock that this test holds until further down.
    m_docs.setLockTimeout(1);
    Doc d = doc(2024);
    auto r = m_docs.insert(d);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, int(RuntimeError::FileLocked));
    EXPECT_EQ(r.error().messageNo, 27);
    // Readers are not blocked by the writer.
    EXPECT_TRUE(m_docs.read({.key = Doc::KEY_1}).ok());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same buffer is used again once the lock is gone, which shows that the table recovers
    // without being reopened.
    EXPECT_TRUE(m_docs.insert(d).ok());
}

TEST_F(StorageTable, SchemaVersionNewerThanTheProgramIsRefusedAndOlderUpgraded)
{
    // The schema is registered under the file name without its folder, and before the first open,
    // which stamps the new file with version 1. The empty second member means that there is no
    // upgrade step.
    Database::registerSchema(u"versioned.dat"_s, {1, {}});
    const QString file = path(u"versioned.dat"_s);
    {
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok());
        EXPECT_EQ(db.value()->schemaVersion(), 1);
    }
    // A later program upgrades it one step at a time.
    std::vector<int> steps;
    Database::registerSchema(u"versioned.dat"_s, {3, [&](Database &db, int from) -> Result<void> {
                                                      // The callback receives the version it starts from,
                                                      // so going from 1 to 3 calls it with 1 and then 2.
                                                      // It refers to the local vector, and the
                                                      // registration is replaced further down, before that
                                                      // vector goes out of scope.
                                                      steps.push_back(from);
                                                      // Running inside a transaction lets a step's changes
                                                      // be undone if it fails.
                                                      EXPECT_TRUE(db.inTransaction());
                                                      return db.exec(from == 1 ? "CREATE TABLE t2(a)" : "CREATE TABLE t3(a)");
                                                  }});
    {
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok()) << db.error().text.toStdString();
        EXPECT_EQ(db.value()->schemaVersion(), 3);
        EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    }
    // A failing step leaves the file at the last good version.
    Database::registerSchema(u"versioned.dat"_s, {5, [](Database &db, int from) -> Result<void> {
                                                      // The file stands at 3 and the target is 5. The step
                                                      // from 3 succeeds and is kept as version 4; the step
                                                      // from 4 fails and so does the open.
                                                      if (from == 4)
                                                          return Error(RuntimeError::DriverError, 0, u"step failed"_s);
                                                      return db.exec("CREATE TABLE t4(a)");
                                                  }});
    EXPECT_FALSE(Database::open(file).ok());
    Database::registerSchema(u"versioned.dat"_s, {2, {}});
    // The file is at 4 while this program knows only 2, so it is refused before anything is read
    // by outdated rules.
    auto refused = Database::open(file);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().messageNo, 29);
    EXPECT_EQ(refused.error().code, int(RuntimeError::BadFileStructure));
    EXPECT_EQ(refused.error().argValue(u"File"_s), file);
    Database::registerSchema(u"versioned.dat"_s, {4, {}});
    // Opens although no upgrade step is registered, which works only if the file already stands at
    // 4. This confirms that the step from 3 was kept when the later one failed.
    auto at4 = Database::open(file);
    ASSERT_TRUE(at4.ok());
    EXPECT_EQ(at4.value()->schemaVersion(), 4);
}

TEST_F(StorageTable, FileThatIsNotADatabaseCannotBeOpened)
{
    QFile junk(path(u"junk.dat"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Large enough not to pass for an empty file, which SQLite would accept as a new database, and
    // without the SQLite header at its start.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    auto r = Database::open(junk.fileName());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().messageNo, 29);
    EXPECT_EQ(r.error().code, int(RuntimeError::BadFileStructure));
}

TEST(StorageMemory, PrivateAndSharedMemoryTables)
{
    auto a = Database::openMemory();
    auto b = Database::openMemory();
    ASSERT_TRUE(a.ok() && b.ok());
    Table<Doc> ta, tb;
    ASSERT_TRUE(ta.open(a.value()).ok());
    ASSERT_TRUE(tb.open(b.value()).ok());
    Doc d = doc(2024);
    ASSERT_TRUE(ta.insert(d).ok());
    EXPECT_EQ(ta.read({.key = Doc::KEY_1})->size(), 1u);
    // The second database was opened the same way but has its own empty table, so nothing is
    // shared without a name.
    EXPECT_EQ(tb.read({.key = Doc::KEY_1})->size(), 0u);

    // A shared one is seen from another thread, and outlives its connections.
    {
        auto shared = Database::openShared(u"TestShared"_s);
        ASSERT_TRUE(shared.ok());
        Table<Doc> t;
        ASSERT_TRUE(t.open(shared.value()).ok());
        // The assignment gives back d itself, so insert has a buffer to write the numbers into. It
        // also resets NUMBER to 0, as d still held the number from the first database.
        ASSERT_TRUE(t.insert(d = doc(2024, u"main"_s)).ok());
    }
    bool inserted = false;
    std::thread worker([&] {
        // The worker opens its own connection by name, after the one that stored "main" has
        // already been closed.
        auto shared = Database::openShared(u"TestShared"_s);
        Table<Doc> t;
        if (shared && t.open(shared.value())) {
            Doc w = doc(2024, u"worker"_s);
            inserted = t.insert(w).ok();
        }
    });
    // Joining first makes it sound to read the flag and ensures that the worker's row is committed
    // before the listing.
    worker.join();
    EXPECT_TRUE(inserted);
    auto shared = Database::openShared(u"TestShared"_s);
    Table<Doc> t;
    ASSERT_TRUE(t.open(shared.value()).ok());
    // Sorted by NUMBER: "main" was numbered 1, and the worker's insert went on from it with 2.
    EXPECT_EQ(names(t, {.key = Doc::KEY_1}), (QStringList{u"main"_s, u"worker"_s}));
    // The shared data outlives its connections, so it is dropped by name to keep its rows out of
    // later uses of that name.
    Database::dropShared(u"TestShared"_s);
}

} // namespace
