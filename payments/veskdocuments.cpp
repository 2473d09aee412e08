/*
 * Carries a payment document from reserved numbers to a saved or deleted record, keeping the
 * document table and the reservation marks in step. reserve() inserts a record together with its
 * mark; after that either save() overwrites the record and drops the mark, or cancelReserved()
 * deletes both. The mark alone tells the two states apart, so cancelReserved() leaves an unmarked
 * document in place. These three open both tables first and then do their reads and writes inside
 * one transaction.
 */
#include "payments/veskdocuments.h"

#include <QDate>

#include "core/tablemanagers.h"
#include "payments/veskdatasession.h"
#include "payments/veskreserve.h"
#include "platform/errormanager.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

int VeskDocuments::yearOf(DayNumber day)
{
    // Zero and negative days give year 0 without reaching the conversion.
    if (day <= 0)
        return 0;
    return DayNumbers::toDate(day).year();
}

Result<TableRow<Vesk>> VeskDocuments::reserve(TableManagers &tables, const Vesk &start, DayNumber workDate)
{
    auto docs = tables.table<Vesk>();
    if (!docs)
        return docs.error();
    auto marks = tables.table<VeskReserve>();
    if (!marks)
        return marks.error();

    // A copy arrives with its source's numbers and bank entry. Both numbers are zeroed for
    // insert() to fill in, and with D_BANK 0 remove() will accept the copy even if its source was
    // wired.
    Vesk rec = start;
    rec.NUMBER = 0;
    rec.NOMER = 0;
    rec.YEAR = yearOf(workDate);
    rec.D_BANK = 0;

    // The record and its mark are written together: a record without its
    // mark would stay behind unrecognised if the program died now.
    Transaction tx(*docs.value()->database(), docs.value()->lockTimeout());
    if (!tx.ok())
        return tx.error();
    auto rowId = docs.value()->insert(rec);
    if (!rowId)
        return rowId.error();
    // Must follow the insert: rec.NUMBER was 0 until then. Asking for the token may begin the
    // process's session and take its lock files.
    VeskReserve mark;
    mark.NUMBER = rec.NUMBER;
    mark.OWNER = VeskDataSession::processToken();
    if (auto r = marks.value()->insert(mark); !r)
        return r.error();
    if (auto r = tx.commit(); !r)
        return r.error();
    return TableRow<Vesk>{rowId.value(), rec};
}

std::optional<TableRow<Vesk>> VeskDocuments::reserveAsking(TableManagers &tables, const Vesk &start,
                                                           DayNumber workDate)
{
    // Each pass calls reserve() afresh, so its transaction has ended before the question is shown.
    // The number of passes has no limit.
    for (;;) {
        auto r = reserve(tables, start, workDate);
        if (r)
            return r.value();
        // Message 38 asks whether to try again; any other failure only informs.
        const int answer = ErrorManager::instance().throwError(r.error());
        if (r.error().messageNo != 38 || answer != MessageAnswer::Yes)
            return std::nullopt;
    }
}

Result<bool> VeskDocuments::isReserved(TableManagers &tables, qint32 number)
{
    auto marks = tables.table<VeskReserve>();
    if (!marks)
        return marks.error();
    VeskReserve probe;
    probe.NUMBER = number;
    auto found = marks.value()->fetch(VeskReserve::BY_NUMBER, probe);
    if (found)
        return true;
    // Other errors go to the caller, so a failed read is not mistaken for an unreserved document.
    if (found.error().code == RuntimeError::RecordNotFound)
        return false;
    return found.error();
}

Result<void> VeskDocuments::cancelReserved(TableManagers &tables, const TableRow<Vesk> &reserved)
{
    auto docs = tables.table<Vesk>();
    if (!docs)
        return docs.error();
    auto marks = tables.table<VeskReserve>();
    if (!marks)
        return marks.error();
    Transaction tx(*docs.value()->database(), docs.value()->lockTimeout());
    if (!tx.ok())
        return tx.error();
    VeskReserve probe;
    probe.NUMBER = reserved.rec.NUMBER;
    auto mark = marks.value()->fetch(VeskReserve::BY_NUMBER, probe);
    if (!mark) {
        // No mark: the document was saved (or already given back); keep it.
        if (mark.error().code == RuntimeError::RecordNotFound)
            return {};
        return mark.error();
    }
    // Read again by number, so the row deleted is the one stored now, not the caller's copy. If
    // the document is already gone, its mark is still removed.
    Vesk key;
    key.NUMBER = reserved.rec.NUMBER;
    auto doc = docs.value()->fetch(Vesk::KEY_1, key);
    if (doc) {
        if (auto r = docs.value()->remove(doc.value()); !r)
            return r;
    } else if (doc.error().code != RuntimeError::RecordNotFound) {
        return doc.error();
    }
    if (auto r = marks.value()->remove(mark.value()); !r)
        return r;
    return tx.commit();
}

Result<TableRow<Vesk>> VeskDocuments::save(TableManagers &tables, const TableRow<Vesk> &original, const Vesk &changed)
{
    auto docs = tables.table<Vesk>();
    if (!docs)
        return docs.error();
    auto marks = tables.table<VeskReserve>();
    if (!marks)
        return marks.error();
    // Normalized before the update, so the record returned is the same one that was handed to the
    // table.
    Vesk stored = changed;
    docs.value()->normalize(stored);
    Transaction tx(*docs.value()->database(), docs.value()->lockTimeout());
    if (!tx.ok())
        return tx.error();
    if (auto r = docs.value()->update(original, stored); !r)
        return r.error();
    // No mark is the normal case for a document saved before. Once the mark is gone, a later
    // cancelReserved() keeps the document.
    VeskReserve probe;
    probe.NUMBER = stored.NUMBER;
    auto mark = marks.value()->fetch(VeskReserve::BY_NUMBER, probe);
    if (mark) {
        if (auto r = marks.value()->remove(mark.value()); !r)
            return r.error();
    } else if (mark.error().code != RuntimeError::RecordNotFound) {
        return mark.error();
    }
    if (auto r = tx.commit(); !r)
        return r.error();
    return TableRow<Vesk>{original.rowId, stored};
}

Result<void> VeskDocuments::remove(TableManagers &tables, const TableRow<Vesk> &row)
{
    // Judged by the row the caller passes, before any table is opened.
    if (row.rec.D_BANK > 0)
        return Error(0, 0, u"Нельзя удалять документ с проводкой по банку !"_s);
    auto docs = tables.table<Vesk>();
    if (!docs)
        return docs.error();
    return tables.remove<Vesk>(row);
}
