/*
 * Clears the stored looks in the settings, then the list formats in the file table and the memory
 * table. Each step goes on if an earlier one failed, and a final look at both tables decides
 * whether the user is told to close windows and retry.
 */
#include "core/defaultlooks.h"

#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/tablemanagers.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// How long the deletion waits for another writer of lf.dat.
constexpr int lockSeconds = 5;

template <class R>
bool holdsRecords(Table<R> *table)
{
    // An unopened table and a failed read count as holding nothing, just like an empty table.
    if (!table)
        return false;
    auto first = table->first(0);
    return first.ok() && first.value().has_value();
}

void warn(const QString &text, const QString &caption = u"Сообщение"_s)
{
    showMessage(text, caption);
}

} // namespace

namespace DefaultLooks {

void restore(TableManagers &tables)
{
    SettingsStore::clearLooks();

    auto set = tables.table<BrwSet>();
    auto mem = tables.table<BrwMem>();
    Table<BrwSet> *setTable = set ? set.value() : nullptr;
    Table<BrwMem> *memTable = mem ? mem.value() : nullptr;

    if (setTable && holdsRecords(setTable)) {
        Transaction tx(*setTable->database(), lockSeconds);
        if (!tx.ok()) {
            warn(u"Нет доступа для удаления настроек форматов списков !"_s);
        } else {
            auto cleared = setTable->clear();
            // Commits only after a successful clear; otherwise the clear's own error is carried on
            // to the rollback.
            auto committed = cleared ? tx.commit() : cleared;
            if (!committed) {
                tx.rollback();
                warn(u"Не удалось удалить настройки форматов списков !"_s);
            }
        }
    }
    if (memTable)
        (void)memTable->clear();

    // Checks what is left instead of the results above, which also covers the ignored result of
    // the memory clear.
    if (holdsRecords(setTable) || holdsRecords(memTable))
        warn(u"Нe удалось установить настройку форматов списков по умолчанию !|"
             u"Закройте все окна программы и повторите выполнение операции."_s,
             u"Предупреждение"_s);
}

} // namespace DefaultLooks
