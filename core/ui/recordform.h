#pragma once

#include <optional>

#include <QHash>
#include <QString>

#include "core/tablemanagers.h"
#include "platform/errormanager.h"
#include "platform/messagebox.h"
#include "platform/table.h"
#include "platform/ui/procedurecall.h"

class QPushButton;
class QWidget;

// What the cards of one record and the lists that edit their rows share:
// the delete with its confirmation, storing an added
// or changed record (errors shown through the error manager), the question
// before changes are dropped, and the "Да"/"Нет" buttons with their
// view-only look.
class RecordForm
{
public:
    RecordForm() = delete;

    struct Buttons
    {
        QPushButton *ok = nullptr;
        QPushButton *cancel = nullptr;
    };

    // Asks "Подтвердите Удаление" and deletes through the relation rules;
    // true when the record went.
    template <class R>
    static bool deleteRecord(TableManagers &tables, const TableRow<R> &row);

    // Whether a card opens on its request: insert, change and view open it;
    // a delete asks, deletes (deleteRecord()) and opens no window.
    template <class R>
    static bool opensCard(TableManagers &tables, int request, const TableRow<R> &row);

    // Inserts `rec` (asRead null; the insert gives it its number) or
    // updates the row as it was read. The row id stored, or nullopt with
    // the error shown.
    template <class R>
    static std::optional<qint64> store(Table<R> &table, const TableRow<R> *asRead, R &rec);

    // store(), then the record read back as stored (texts cut to their
    // sizes); the record as given when it cannot be read back.
    template <class R>
    static std::optional<TableRow<R>> storeAndReadBack(Table<R> &table, const TableRow<R> *asRead, R &rec);

    // True when the window may close: nothing changed, or the user agrees
    // that the changes are lost.
    static bool confirmDiscard(bool changed);

    // "Да" (id OK) and "Нет" (id CANCEL), in that order, kept in `byId`.
    static Buttons makeOkCancel(QWidget *form, QHash<QString, QPushButton *> &byId);
    // A card opened to view: no "Да", and "Нет" becomes the default "Закрыть".
    static void showViewOnly(const Buttons &buttons);
};

template <class R>
bool RecordForm::opensCard(TableManagers &tables, int request, const TableRow<R> &row)
{
    if (request == Request::Delete) {
        deleteRecord(tables, row);
        return false;
    }
    return request == Request::Insert || request == Request::Change || request == Request::View;
}

template <class R>
bool RecordForm::deleteRecord(TableManagers &tables, const TableRow<R> &row)
{
    if (row.rowId == 0)
        return false;
    if (ErrorManager::instance().throwMessage(11) != MessageAnswer::Yes)
        return false;
    if (auto r = tables.remove<R>(row); !r) {
        ErrorManager::instance().throwError(r.error());
        return false;
    }
    return true;
}

template <class R>
std::optional<qint64> RecordForm::store(Table<R> &table, const TableRow<R> *asRead, R &rec)
{
    if (!asRead) {
        auto id = table.insert(rec);
        if (!id) {
            ErrorManager::instance().throwError(id.error());
            return std::nullopt;
        }
        return id.value();
    }
    if (auto r = table.update(*asRead, rec); !r) {
        ErrorManager::instance().throwError(r.error());
        return std::nullopt;
    }
    return asRead->rowId;
}

template <class R>
std::optional<TableRow<R>> RecordForm::storeAndReadBack(Table<R> &table, const TableRow<R> *asRead, R &rec)
{
    const std::optional<qint64> id = store(table, asRead, rec);
    if (!id)
        return std::nullopt;
    if (auto back = table.fetchRow(*id))
        return back.value();
    return TableRow<R>{*id, rec};
}
