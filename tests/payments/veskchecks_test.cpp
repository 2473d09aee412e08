/*
 * Checks the questions asked before a payment document is printed or given its bank date, and what
 * each answer leads to. CheckBeforePrint and SetBankDate both return 1 to go on and 0 to stop, and
 * the scripted boxes answer for the user and count the questions. After a bank date is set or
 * refused, the row is read again from the database, because the copy in memory and the stored row
 * have to agree. Two tests make the write itself fail, by a lock and by a stale row.
 */
#include "payments/setbankdate.h"
#include "payments/veskchecks.h"

#include <sqlite3.h>

#include "core/codkbk.h"
#include "core/setup.h"
#include "platform/messagebox.h"
#include "support/scriptedmessagebox.h"
#include "veskfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Q = u"Продолжить подготовку документа к печати ?"_s;

class VeskChecksTest : public VeskFixture
{
protected:
    // All documents share year and date, so two with the same number clash. A bank date of 0 means
    // not wired.
    TableRow<Vesk> doc(qint32 nomer, DayNumber bank = 0)
    {
        Vesk d;
        d.NOMER = nomer;
        d.YEAR = 2026;
        d.DATEX = day(3, 2, 2026);
        d.D_BANK = bank;
        return addDoc(d);
    }
    void addCode(const QString &code)
    {
        CodKBK k;
        k.NUMBER = code;
        ASSERT_TRUE(m_tables->table<CodKBK>().value()->insert(k).ok());
    }
    int check(const TableRow<Vesk> &d, const QString &kbk, int flag = 1)
    {
        // Both parties are passed empty, so only the code and the document number can raise a
        // question here.
        return CheckBeforePrint(*m_tables, flag, d.rec, Clients{}, Clients{}, kbk);
    }
};

TEST_F(VeskChecksTest, CheckFlagZeroAsksNothing)
{
    ScriptedMessageBox boxes;
    auto a = doc(5);
    // A repeated number and a code of two characters would each raise a question; with the flag at
    // 0 neither does.
    doc(5);
    EXPECT_EQ(check(a, u"12"_s, 0), 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(VeskChecksTest, BudgetCodeQuestions)
{
    // The directory needs at least one code, as an empty one is not consulted.
    addCode(u"18210102010011000110"_s);
    auto d = doc(1);
    const QString nineteen = u"1821010201001100011"_s;
    {
        SCOPED_TRACE("19 digits: No stops at the length");
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::No);
        EXPECT_EQ(check(d, nineteen), 0);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, u"Указанный в документе код КБК: "_s + nineteen
                                         + u"|ошибочен. Правильная длина кода - 20 символов !||"_s + Q);
        EXPECT_EQ(boxes.last().caption, u"Сообщение"_s);
        EXPECT_EQ(boxes.last().defaultButton, MessageAnswer::No);
    }
    {
        SCOPED_TRACE("19 digits: Yes goes on to the directory");
        ScriptedMessageBox boxes;
        // Answers are used in order: the first for the length, the second for the directory.
        boxes.answer(MessageAnswer::Yes).answer(MessageAnswer::Yes);
        EXPECT_EQ(check(d, nineteen), 1);
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_TRUE(boxes.last().text.contains(u"отсутствует в справочнике кодов бюджета"_s));
    }
    {
        SCOPED_TRACE("19 digits and a letter");
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::No);
        // With the letter the code is 20 characters long, so the length is right and the digit
        // check has to catch it.
        EXPECT_EQ(check(d, nineteen + u"Z"_s), 0);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().text.contains(u"Код КБК должен состоять только из цифр"_s));
    }
    {
        SCOPED_TRACE("blank code");
        ScriptedMessageBox boxes;
        EXPECT_EQ(check(d, QString(40, u' ')), 1);
        EXPECT_EQ(boxes.count(), 0);
    }
    {
        SCOPED_TRACE("a known code");
        ScriptedMessageBox boxes;
        // Padded to 40 characters: trailing blanks count neither for the length nor in the lookup.
        EXPECT_EQ(check(d, u"18210102010011000110"_s.leftJustified(40)), 1);
        EXPECT_EQ(boxes.count(), 0);
    }
}

TEST_F(VeskChecksTest, AnEmptyDirectoryIsNotAsked)
{
    ScriptedMessageBox boxes;
    EXPECT_EQ(check(doc(1), u"39910102010011000110"_s), 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(VeskChecksTest, PartyRequisitesAreAskedForNumberedPartiesOnly)
{
    Clients payer;
    payer.NOMER = 3;
    payer.PAY_1 = u"ООО Плательщик"_s;
    payer.INN = u"123"_s;
    // Has the same faulty INN but number 0, so the silence below can only come from the number.
    Clients none = payer;
    none.NOMER = 0;
    auto d = doc(1);
    {
        ScriptedMessageBox boxes;
        EXPECT_EQ(CheckBeforePrint(*m_tables, 1, d.rec, none, Clients{}, QString()), 1);
        EXPECT_EQ(boxes.count(), 0);
    }
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::No);
    EXPECT_EQ(CheckBeforePrint(*m_tables, 1, d.rec, payer, Clients{}, QString()), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(u"В банковских реквизитах предприятия:| ООО Плательщик||Обнаружена ошибка:|"_s));
    EXPECT_TRUE(boxes.last().text.endsWith(Q));
}

TEST_F(VeskChecksTest, TwoUnwiredDocumentsWithOneNumberPrintingAsksWiringDoesNot)
{
    auto a = doc(5);
    auto b = doc(5);
    {
        ScriptedMessageBox boxes;
        boxes.answer(MessageAnswer::No);
        // Printing looks at every other document with this number, wired or not, so the unwired b
        // is enough to ask.
        EXPECT_EQ(check(a, QString()), 0);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text,
                  u"Номер платежного документа: 5 уже был использован 03.02.2026 г. !||"_s + Q);
    }
    ::SetUp set;
    set.CHECKBANK = 1;
    ScriptedMessageBox boxes;
    // Wiring compares with wired documents only. Since a has no bank date yet, b is wired without
    // a question.
    EXPECT_EQ(SetBankDate(*m_tables, set, b, day(4, 2, 2026)), 1);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(b.rec.D_BANK, day(4, 2, 2026));
    // The bank date must be in the database as well as in the row passed in.
    EXPECT_EQ(docs().fetchRow(b.rowId)->rec.D_BANK, day(4, 2, 2026));

    // Now a wired one has the number: wiring the other asks, No changes nothing.
    boxes.answer(MessageAnswer::No);
    EXPECT_EQ(SetBankDate(*m_tables, set, a, day(5, 2, 2026)), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.endsWith(u"Продолжить выполнение проводки ?"_s));
    EXPECT_EQ(docs().fetchRow(a.rowId)->rec.D_BANK, 0);

    // Unwiring never asks.
    EXPECT_EQ(SetBankDate(*m_tables, set, b, 0), 1);
    // Still the one question from before, so taking the bank date away did not ask.
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(docs().fetchRow(b.rowId)->rec.D_BANK, 0);
}

TEST_F(VeskChecksTest, WiringAgainstALockedDatabaseSaysSoAndChangesNothing)
{
    auto d = doc(1);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(docs().database()->fileName().toUtf8().constData(), &other), SQLITE_OK);
    // Takes the write lock on a second connection, so the document can still be read but not
    // written.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    ::SetUp set;
    EXPECT_EQ(SetBankDate(*m_tables, set, d, day(4, 2, 2026), 0), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, u"Нет доступа к данным для выполнения операции !"_s);
    EXPECT_EQ(d.rec.D_BANK, 0);

    // The lock is released first; the stored row is then read to show that nothing was written.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(docs().fetchRow(d.rowId)->rec.D_BANK, 0);
    // A refused write must not leave a transaction open, or later work on this connection would
    // fall into it.
    EXPECT_FALSE(docs().database()->inTransaction());
}

TEST_F(VeskChecksTest, ADocumentChangedElsewhereIsNotWired)
{
    auto d = doc(1);
    Vesk changed = d.rec;
    changed.S1 = 5;
    // The stored row now differs from the copy held in d. Wiring from that stale copy is refused,
    // so the other change is not overwritten.
    ASSERT_TRUE(docs().update(d, changed).ok());
    ScriptedMessageBox boxes;
    boxes.answer(MessageAnswer::Ok);
    EXPECT_EQ(SetBankDate(*m_tables, ::SetUp{}, d, day(4, 2, 2026)), 0);
    EXPECT_EQ(boxes.last().text, u"Не удалось выполнить операцию !"_s);
    EXPECT_EQ(docs().fetchRow(d.rowId)->rec.D_BANK, 0);
    EXPECT_FALSE(docs().database()->inTransaction());
}

} // namespace
