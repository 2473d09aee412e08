#pragma once

#include "core/vesk.h"
#include "platform/daynumber.h"
#include "platform/result.h"
#include "platform/table.h"

class TableManagers;

// The life of a payment document in its table: numbers reserved before the
// form opens, the reserved record saved or given back, the document saved
// or deleted.
//
// A reserved document carries a mark (VeskReserve) from its insert until its
// first save; the mark and the record change together, in one transaction,
// so a program that dies with the form open leaves a document the next start
// can recognise and remove (VeskDataSession).
class VeskDocuments
{
public:
    // Reserves the numbers of a new document or a copy. `start` is a cleared
    // record (a new document; a caller may preset its recipient) or the copied
    // document's fields. VES:YEAR is the working date's year, VES:D_BANK 0;
    // VES:NUMBER is the highest + 1 and VES:NOMER the highest of that year + 1.
    // The storage layer tries three times when another window took the same
    // numbers. Returns the record as stored.
    static Result<TableRow<Vesk>> reserve(TableManagers &tables, const Vesk &start, DayNumber workDate);

    // As reserve(); when it fails, the error manager shows the failure and,
    // as the user answers its question, the numbers are taken again or the
    // new document is abandoned (an empty result, nothing reserved).
    static std::optional<TableRow<Vesk>> reserveAsking(TableManagers &tables, const Vesk &start,
                                                       DayNumber workDate);

    // Gives back the numbers of an insert that was cancelled: the reserved
    // record goes, unless it was saved meanwhile (then it has no mark).
    static Result<void> cancelReserved(TableManagers &tables, const TableRow<Vesk> &reserved);

    // Whether the document still carries its reservation mark.
    static Result<bool> isReserved(TableManagers &tables, qint32 number);

    // Writes `changed` over the record read as `original` (refused with the
    // "changed elsewhere" message when it changed meanwhile) and removes the
    // reservation mark of a reserved document, in one transaction. Returns
    // the record as stored now.
    static Result<TableRow<Vesk>> save(TableManagers &tables, const TableRow<Vesk> &original, const Vesk &changed);

    // Deletes an unwired document (a wired one is refused with message
    // "Нельзя удалять документ с проводкой по банку !" as the error's text).
    static Result<void> remove(TableManagers &tables, const TableRow<Vesk> &row);

    // The year of a day number (0 for no date).
    static int yearOf(DayNumber day);
};
