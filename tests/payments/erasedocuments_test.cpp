/*
 * Tests the erasing of payment documents by date range, from the typed confirmation code to the
 * rows that are left. The tests fill the table through the fixture, run the erase on the table's
 * file and read the remaining numbers back. A refusal, a reservation or a busy lock must spare
 * documents, so the full list of numbers is compared as well as the deleted count.
 */
#include "payments/erasedocuments.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include "core/datadictionary.h"
#include "payments/veskreserve.h"
#include "platform/database.h"
#include "platform/transaction.h"
#include "veskfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class EraseDocumentsTest : public VeskFixture
{
protected:
    QString path() const { return DataDictionary::filePath(Vesk::table()); }
    // The numbers come in KEY_1 order and the tests compare whole lists, so the order matters.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    QList<int> remaining()
    {
        QList<int> nomers;
        auto rows = docs().read(KeyRead<Vesk>{.key = Vesk::KEY_1});
        EXPECT_TRUE(rows.ok());
        for (const auto &r : rows.value())
            nomers.append(r.rec.NOMER);
        return nomers;
    }
    void add(int nomer, DayNumber date, DayNumber bank = 0)
    {
        Vesk d = docOf(date, 2026, bank);
        d.NOMER = nomer;
        addDoc(d);
    }
};

TEST(EraseDocumentsCode, ComparedExactlyCaseIncluded)
{
    const QString code = EraseDocuments::confirmationCode().value();
    ASSERT_EQ(code.size(), 10);
    EXPECT_TRUE(EraseDocuments::codeMatches(code, code));
    // One letter in the other case.
    QString flipped = code;
    const qsizetype letter = flipped.indexOf(QRegularExpression(u"[A-Za-z]"_s));
    ASSERT_GE(letter, 0);
    flipped[letter] = flipped[letter].isUpper() ? flipped[letter].toLower() : flipped[letter].toUpper();
    // The lower-case entry differs from the code only if the code holds a capital letter.
    for (const QString &typed : QStringList{flipped, code.toLower(), code.left(9), QString(code + u" "_s), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_FALSE(EraseDocuments::codeMatches(typed, code));
    }
    // Two empty strings are equal, yet an empty code must not confirm anything.
    EXPECT_FALSE(EraseDocuments::codeMatches(QString(), QString()));
}

TEST_F(EraseDocumentsTest, RangesAndTheUnwiredChoice)
{
    // Both ends of a range count: the single day 31.12.2025 deletes document 3. With the third
    // field true, documents 1 and 3 go but 2 stays, because it has a bank date.
    const struct
    {
        const char *name;
        EraseDocuments::Range range;
        int deleted;
        QList<int> kept;
    } cases[] = {
        {"default range keeps the working year", EraseDocuments::defaultRange(day(15, 6, 2026)), 3, {4, 5}},
        {"unwired only", {day(1, 1, 2000), day(31, 12, 2025), true}, 2, {2, 4, 5}},
        {"reversed range", {day(31, 12, 2025), day(1, 1, 2000), false}, 0, {1, 2, 3, 4, 5}},
        {"one day", {day(31, 12, 2025), day(31, 12, 2025), false}, 1, {1, 2, 4, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(docs().clear().ok());
        add(1, day(3, 3, 2001));
        add(2, day(5, 5, 2024), day(6, 5, 2024));
        add(3, day(31, 12, 2025));
        add(4, day(1, 1, 2026));
        add(5, day(1, 1, 1999));
        QList<int> seen;
        // The callback runs once per deleted document. Its total is 5 even when two are deleted,
        // so it is not the number of matches.
        const auto result = EraseDocuments::erase(path(), c.range, [&seen](int deleted, int total) {
            seen.append(deleted);
            EXPECT_EQ(total, 5);
        });
        EXPECT_EQ(result.outcome, EraseDocuments::Outcome::Done);
        EXPECT_EQ(result.deleted, c.deleted);
        EXPECT_EQ(seen.size(), c.deleted);
        EXPECT_EQ(remaining(), c.kept);
    }
}

TEST_F(EraseDocumentsTest, AFailedDeletionLeavesEverything)
{
    for (int i = 1; i <= 4; ++i)
        add(i, day(i, 3, 2020));
    int calls = 0;
    // The last callback agrees twice and refuses on the third call. Whatever was done for the
    // first two documents must be undone, so the count is 0 and all four stay.
    const auto result = EraseDocuments::erase(path(), {day(1, 1, 2000), day(31, 12, 2025)}, {},
                                              [&calls](const Vesk &) { return ++calls < 3; });
    EXPECT_EQ(result.outcome, EraseDocuments::Outcome::Failed);
    EXPECT_EQ(result.deleted, 0);
    EXPECT_EQ(remaining(), (QList<int>{1, 2, 3, 4}));
}

TEST_F(EraseDocumentsTest, AReservedDocumentStays)
{
    add(1, day(1, 3, 2020));
    const auto held = addDoc([&] {
        Vesk d = docOf(day(2, 3, 2020), 2020);
        d.NOMER = 2;
        return d;
    }());
    VeskReserve mark;
    // The mark is tied to the document by NUMBER, not by the NOMER that the test compares.
    mark.NUMBER = held.rec.NUMBER;
    mark.OWNER = u"session"_s;
    ASSERT_TRUE(m_tables->table<VeskReserve>().value()->insert(mark).ok());
    const auto result = EraseDocuments::erase(path(), {day(1, 1, 2000), day(31, 12, 2025)});
    EXPECT_EQ(result.deleted, 1);
    EXPECT_EQ(remaining(), QList<int>{2});
}

TEST_F(EraseDocumentsTest, ABusyLockDeletesNothing)
{
    add(1, day(1, 3, 2020));
    QSemaphore locked;
    QSemaphore release;
    const QString file = path();
    QThread *holder = QThread::create([&] {
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok());
        Transaction tx(*db.value(), 1);
        EXPECT_TRUE(tx.ok());
        locked.release();
        release.acquire();
    });
    holder->start();
    // The erase may start only when the other thread holds its transaction, or the lock would not
    // be busy.
    locked.acquire();
    const auto result = EraseDocuments::erase(file, {day(1, 1, 2000), day(31, 12, 2025)}, {}, {}, 1);
    // The holder must be released before wait, which would otherwise block forever. Its
    // transaction is destroyed before its database, and the table is read after both are gone.
    release.release();
    holder->wait();
    delete holder;
    EXPECT_EQ(result.outcome, EraseDocuments::Outcome::Locked);
    EXPECT_EQ(remaining(), QList<int>{1});
}

} // namespace
