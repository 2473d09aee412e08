/*
 * Writes the statement date in a fixed order: table access, the question about a repeated number,
 * then the transaction with its update and commit. Each failure leaves early with 0, and the
 * caller's row is touched only after the commit has succeeded.
 */
#include "payments/setbankdate.h"

#include "core/setup.h"
#include "core/tablemanagers.h"
#include "payments/veskchecks.h"
#include "platform/messagebox.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

int SetBankDate(TableManagers &tables, const SetUp &setUp, TableRow<Vesk> &row, DayNumber date, int lockSeconds)
{
    auto docs = tables.table<Vesk>();
    if (!docs) {
        showMessage(u"Нет доступа к данным для выполнения операции !"_s);
        return 0;
    }
    // Removing the mark, with date 0, asks nothing.
    if (setUp.CHECKBANK != 0 && date > 0) {
        auto other = VeskChecks::findNumberReuse(*docs.value(), row.rec, true);
        if (other && other.value()
            && !askYesNo(VeskChecks::reuseText(*other.value(), u"Продолжить выполнение проводки ?"_s),
                         u"Сообщение"_s, DefaultAnswer::No))
            return 0;
    }
    Transaction tx(*docs.value()->database(), lockSeconds);
    if (!tx.ok()) {
        showMessage(u"Нет доступа к данным для выполнения операции !"_s);
        return 0;
    }
    // The new date goes into a copy, so `row` still holds the old values if the update or the
    // commit fails.
    Vesk changed = row.rec;
    changed.D_BANK = date;
    if (auto r = docs.value()->update(row, changed); !r) {
        tx.rollback();
        showMessage(u"Не удалось выполнить операцию !"_s);
        return 0;
    }
    if (auto r = tx.commit(); !r) {
        showMessage(u"Не удалось выполнить операцию !"_s);
        return 0;
    }
    row.rec = changed;
    return 1;
}
