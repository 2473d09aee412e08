/*
 * Drives a document from reservation to save, cancel or clean-up. Reserving inserts the row at
 * once, takes its numbers and leaves a VeskReserve mark with the session's token; saving drops the
 * mark, and cancelling deletes the row only while the mark stands. A starting session that gets
 * the folder lock removes the marked rows whose token no running session owns. The process session
 * is static state, so the tests that start it must also stop it.
 */
#include "payments/veskdatasession.h"
#include "payments/veskdocuments.h"
#include "payments/veskpriming.h"
#include "payments/veskreserve.h"

#include <QDir>
#include <QLockFile>

#include "core/setup.h"
#include "veskfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class VeskNumbering : public VeskFixture
{
};

TEST_F(VeskNumbering, FirstDocumentOfAnEmptyTableIsOneOverOne)
{
    auto r = VeskDocuments::reserve(*m_tables, Vesk{}, day(5, 3, 2026));
    ASSERT_TRUE(r.ok()) << r.error().text.toStdString();
    EXPECT_EQ(r->rec.NUMBER, 1);
    EXPECT_EQ(r->rec.NOMER, 1);
    EXPECT_EQ(r->rec.YEAR, 2026);
    EXPECT_EQ(VeskDocuments::isReserved(*m_tables, 1).value(), true);
}

TEST_F(VeskNumbering, DocumentNumberCountsWithinTheWorkingDatesYear)
{
    for (int i = 0; i < 7; ++i) {
        Vesk d;
        d.YEAR = 2025;
        d.DATEX = day(10 + i, 6, 2025);
        addDoc(d);
    }
    // Seven documents of 2025 are in the table. NUMBER runs across the years and goes on to 8,
    // while NOMER counts within 2026 and starts at 1.
    auto next = VeskDocuments::reserve(*m_tables, Vesk{}, day(15, 1, 2026));
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(next->rec.NUMBER, 8);
    EXPECT_EQ(next->rec.NOMER, 1);
    // Back in 2025, NUMBER also counts the row reserved just above and becomes 9; NOMER follows
    // only the seven of its year and becomes 8.
    auto back = VeskDocuments::reserve(*m_tables, Vesk{}, day(15, 12, 2025));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->rec.NUMBER, 9);
    EXPECT_EQ(back->rec.NOMER, 8);
}

TEST_F(VeskNumbering, CancelledInsertFreesItsNumbersButASavedOneStays)
{
    addDoc(docOf(day(1, 2, 2026), 2026));
    auto first = VeskDocuments::reserve(*m_tables, Vesk{}, day(2, 2, 2026));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->rec.NUMBER, 2);
    // The cancel deletes the row itself, which is why the next reserve() gets 2 again and not 3.
    ASSERT_TRUE(VeskDocuments::cancelReserved(*m_tables, first.value()).ok());
    Vesk probe;
    probe.NUMBER = 2;
    EXPECT_FALSE(docs().fetch(Vesk::KEY_1, probe).ok());

    auto again = VeskDocuments::reserve(*m_tables, Vesk{}, day(2, 2, 2026));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->rec.NUMBER, 2);
    EXPECT_EQ(again->rec.NOMER, 2);

    // Saved: the mark goes with the save and a late cancel keeps the document.
    Vesk changed = again->rec;
    changed.S1 = 150000;
    changed.DATEX = day(2, 2, 2026);
    auto saved = VeskDocuments::save(*m_tables, again.value(), changed);
    ASSERT_TRUE(saved.ok()) << saved.error().text.toStdString();
    EXPECT_EQ(VeskDocuments::isReserved(*m_tables, 2).value(), false);
    // The same reservation is passed once more after its save. The call succeeds but must change
    // nothing, since the mark that would permit the delete is gone.
    ASSERT_TRUE(VeskDocuments::cancelReserved(*m_tables, again.value()).ok());
    auto kept = docs().fetch(Vesk::KEY_1, probe);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept->rec.S1, 150000);
}

TEST_F(VeskNumbering, ANewDocumentDatedIntoNextYearIsNumberedInTheWorkingYearAndSavedInItsOwn)
{
    ::SetUp set;
    // One day ahead of 31.12.2025 is 01.01.2026, so the reservation and the form fall in different
    // years.
    set.INCRIMENT_DATE = 1;
    auto r = VeskDocuments::reserve(*m_tables, Vesk{}, day(31, 12, 2025));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->rec.YEAR, 2025);
    Vesk form = r->rec;
    // Cleared so that the 2026 checked below can only come from primeNew().
    form.YEAR = 0;
    VeskPriming::primeNew(form, set, day(31, 12, 2025));
    EXPECT_EQ(form.YEAR, 2026);
    form.S1 = 100;
    auto saved = VeskDocuments::save(*m_tables, r.value(), form);
    ASSERT_TRUE(saved.ok());
    // The save takes the year from the form and not from the reservation, which still holds 2025.
    EXPECT_EQ(saved->rec.YEAR, 2026);
    EXPECT_EQ(saved->rec.NOMER, 1);
}

TEST_F(VeskNumbering, WiredDocumentIsNotDeleted)
{
    // The third argument fills D_BANK; a bank date there is what makes the document wired and
    // blocks its removal.
    auto row = addDoc(docOf(day(1, 2, 2026), 2026, day(3, 2, 2026)));
    auto r = VeskDocuments::remove(*m_tables, row);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, u"Нельзя удалять документ с проводкой по банку !"_s);
    EXPECT_TRUE(docs().fetchRow(row.rowId).ok());
}

// --- reservations left by a program that died with the form open ----------

class VeskReservations : public VeskFixture
{
protected:
    void TearDown() override
    {
        // The session is shared by the whole process and has its locks in this test's folder, so
        // it ends before the base class lets go of the tables and the folder.
        VeskDataSession::stopProcessSession();
        VeskFixture::TearDown();
    }
    bool exists(qint32 number)
    {
        Vesk probe;
        probe.NUMBER = number;
        return docs().fetch(Vesk::KEY_1, probe).ok();
    }
    // A reserved document marked with another session's token.
    void reserveFor(const QString &token, qint32 number)
    {
        // The number is given explicitly, so that the row and its mark are sure to name the same
        // document.
        addDoc(docOf(day(1, 2, 2026), 2026, 0, number));
        auto marks = m_tables->table<VeskReserve>();
        ASSERT_TRUE(marks.ok());
        VeskReserve mark{number, token};
        ASSERT_TRUE(marks.value()->insert(mark).ok());
    }
};

TEST_F(VeskReservations, NextStartRemovesTheUnfinishedInsertAndKeepsSavedDocuments)
{
    ASSERT_TRUE(VeskDataSession::startProcessSession(m_dir.path()).ok());
    auto saved = VeskDocuments::reserve(*m_tables, Vesk{}, day(2, 2, 2026));
    ASSERT_TRUE(saved.ok());
    ASSERT_TRUE(VeskDocuments::save(*m_tables, saved.value(), saved->rec).ok());
    auto open = VeskDocuments::reserve(*m_tables, Vesk{}, day(2, 2, 2026));
    ASSERT_TRUE(open.ok());
    // The program ends with the form open: its locks go, the mark stays.
    VeskDataSession::stopProcessSession();

    auto removed = VeskDataSession::startProcessSession(m_dir.path());
    ASSERT_TRUE(removed.ok()) << removed.error().text.toStdString();
    // Two documents were reserved, but the first lost its mark when it was saved, so only the
    // second counts as unfinished.
    EXPECT_EQ(removed.value(), 1);
    EXPECT_TRUE(exists(saved->rec.NUMBER));
    EXPECT_FALSE(exists(open->rec.NUMBER));
    EXPECT_EQ(VeskDocuments::isReserved(*m_tables, open->rec.NUMBER).value(), false);
}

TEST_F(VeskReservations, AnInsertBeforeTheSessionStartedKeepsItsReservation)
{
    // The session is started once the frame is on the screen; an insert
    // made before that begins it and keeps its document.
    reserveFor(QString(), 5);   // left by a copy that died
    // Announcing names the folder and leaves the session to be begun by the first reserve(), as
    // the token checked below shows.
    VeskDataSession::announceProcessSession(m_dir.path());
    auto open = VeskDocuments::reserve(*m_tables, Vesk{}, day(2, 2, 2026));
    ASSERT_TRUE(open.ok());
    EXPECT_FALSE(VeskDataSession::processToken().isEmpty());

    // The session is already running by now, yet this call still does the clean-up: it removes
    // document 5 and spares the one marked with the session's own token.
    auto removed = VeskDataSession::startProcessSession(m_dir.path());
    ASSERT_TRUE(removed.ok()) << removed.error().text.toStdString();
    EXPECT_EQ(removed.value(), 1);
    EXPECT_FALSE(exists(5));
    EXPECT_TRUE(exists(open->rec.NUMBER));
}

TEST_F(VeskReservations, WithoutTheFolderLockNothingIsRemoved)
{
    reserveFor(QString(), 5);   // a mark no running session owns
    QLockFile other(QDir(m_dir.path()).filePath(u"Mervo.lock"_s));
    // A timeout of 0 makes tryLock() answer at once instead of waiting. Holding this file keeps
    // the session below from getting the folder lock.
    ASSERT_TRUE(other.tryLock(0));   // another copy holds the folder

    auto removed = VeskDataSession::startProcessSession(m_dir.path());
    // Failing to get the folder lock is no error: the start succeeds and only the clean-up is
    // skipped.
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(removed.value(), 0);
    EXPECT_TRUE(exists(5));

    other.unlock();
    // The running session has no folder lock, so it is ended first; the new start tries for the
    // lock again and then removes document 5.
    VeskDataSession::stopProcessSession();
    EXPECT_EQ(VeskDataSession::startProcessSession(m_dir.path()).value(), 1);
    EXPECT_FALSE(exists(5));
}

TEST_F(VeskReservations, AReservationOfACopyStillRunningIsNeverRemoved)
{
    // Held by pointer so that each session can be ended at a chosen moment by reset().
    auto first = std::make_unique<VeskDataSession>(m_dir.path());
    ASSERT_TRUE(first->begin());
    ASSERT_TRUE(first->hasFolderLock());
    auto second = std::make_unique<VeskDataSession>(m_dir.path());
    ASSERT_TRUE(second->begin());
    EXPECT_FALSE(second->hasFolderLock());
    // The second session has no folder lock, but its own session lock is enough to protect the
    // reservations under its token.
    reserveFor(second->token(), 7);

    // The copy holding the folder ends; a third starts and gets the folder.
    first.reset();
    VeskDataSession third(m_dir.path());
    ASSERT_TRUE(third.begin());
    ASSERT_TRUE(third.hasFolderLock());
    EXPECT_EQ(third.removeStaleReservations(*m_tables).value(), 0);
    EXPECT_TRUE(exists(7));

    // Once the second session ends, its mark has no living owner, and the same third session
    // removes the row on its next call.
    second.reset();
    EXPECT_EQ(third.removeStaleReservations(*m_tables).value(), 1);
    EXPECT_FALSE(exists(7));
}

} // namespace
