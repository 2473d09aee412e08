/*
 * Deletes the payment documents picked by a date range, or none at all. The erase function works
 * in a fixed order: open both tables, begin the transaction, gather the reserved numbers, list the
 * matching rows, delete them one by one, commit. A failure up to the start of the transaction is
 * reported as Locked, a later one as Failed, both with a count of 0. The small functions before it
 * give a caller the confirmation check, the default range and the selection rule.
 */
#include "payments/erasedocuments.h"

#include <QDate>
#include <QSet>

#include "payments/veskreserve.h"
#include "platform/database.h"
#include "platform/table.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace EraseDocuments {

Setting<QString> confirmationCode()
{
    return Setting<QString>{u"EraseCode"_s, u"Kv7pR2mX9w"_s, u"EraseDocuments"_s, SettingKind::Config};
}

bool codeMatches(const QString &typed, const QString &code)
{
    // An empty setting matches nothing, so a blank entry never confirms.
    return !code.isEmpty() && typed == code;
}

Range defaultRange(DayNumber workDate)
{
    // A working date of 15 March 2024 gives 1 January 2000 to 31 December 2023.
    const int year = DayNumbers::toDate(workDate).year();
    return Range{DayNumbers::fromDate(QDate(2000, 1, 1)), DayNumbers::fromDate(QDate(year - 1, 12, 31)), false};
}

bool selected(const Range &range, const Vesk &doc)
{
    // Both end days belong to the range.
    if (doc.DATEX < range.first || doc.DATEX > range.last)
        return false;
    return !range.unwiredOnly || doc.D_BANK == 0;
}

Result erase(const QString &path, const Range &range, const Progress &progress, const BeforeDelete &beforeDelete,
             int lockSeconds)
{
    auto db = Database::open(path);
    if (!db)
        return {Outcome::Locked, 0};
    Table<Vesk> docs;
    Table<VeskReserve> reserved;
    if (!docs.open(db.value()) || !reserved.open(db.value()))
        return {Outcome::Locked, 0};

    Transaction tx(*db.value(), lockSeconds);
    if (!tx.ok())
        return {Outcome::Locked, 0};

    QSet<qint32> held;
    if (auto r = reserved.forEach(KeyRead<VeskReserve>{.key = VeskReserve::BY_NUMBER},
                                  [&held](const TableRow<VeskReserve> &row) {
                                      held.insert(row.rec.NUMBER);
                                      return true;
                                  });
        !r)
        return {Outcome::Failed, 0};

    // Read first, then delete: no statement reads the table while it shrinks.
    int total = 0;
    std::vector<TableRow<Vesk>> doomed;
    if (auto r = docs.forEach(KeyRead<Vesk>{.key = Vesk::KEY_1},
                              [&](const TableRow<Vesk> &row) {
                                  ++total;
                                  if (selected(range, row.rec) && !held.contains(row.rec.NUMBER))
                                      doomed.push_back(row);
                                  return true;
                              });
        !r)
        return {Outcome::Failed, 0};

    int deleted = 0;
    for (const TableRow<Vesk> &row : doomed) {
        // A false from the callback skips the removal itself; either failure undoes the deletions
        // already made.
        if ((beforeDelete && !beforeDelete(row.rec)) || !docs.remove(row)) {
            tx.rollback();
            return {Outcome::Failed, 0};
        }
        ++deleted;
        // The total includes rows that were not selected: 3 deletions in a table of 10 end at 3 of
        // 10.
        if (progress)
            progress(deleted, total);
    }
    if (!tx.commit())
        return {Outcome::Failed, 0};
    return {Outcome::Done, deleted};
}

} // namespace EraseDocuments
