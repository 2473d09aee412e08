#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QList>
#include <QString>

#include "platform/table.h"
#include "platform/tablerowsource.h"
#include "platform/ui/listview.h"

class QMenu;
class QPushButton;

// What the directory lists share around their rows: the record of the
// current row, the list after a row was removed or stored, the arrow-key
// step of an in-place edit, the edit buttons' states and the row menu that
// presses them.
class ListRowActions
{
public:
    ListRowActions() = delete;

    using ButtonLookup = std::function<QPushButton *(const QString &id)>;
    // A row menu item: its text and the id of the button it presses; an
    // empty text is a separator.
    using MenuItems = QList<std::pair<QString, QString>>;

    // The record of the list's current row, if there is one.
    template <class R>
    static std::optional<TableRow<R>> currentRow(const ListView &list);

    // Moves the current row one up (move < 0) or down as the arrow keys do;
    // the row reached, or nullopt when there was none to go on in.
    template <class R>
    static std::optional<TableRow<R>> stepRow(ListView &list, int move);

    // After a row was removed: the list read again, or from its first row
    // when that was its last one.
    static void refreshAfterRemove(ListView &list);

    // After a row was stored: the row as stored shown (when `keep`, if set,
    // agrees it still belongs in the list), else the list read again.
    template <class R>
    static void showStored(ListView &list, Table<R> &table, qint64 rowId,
                           const std::function<bool(const RowSource::Row &)> &keep = {});

    // The buttons `rowIds` need a row and the right to edit, INSERT the
    // right to edit, "select" a row; missing buttons are passed over.
    static void enableButtons(const ButtonLookup &button, bool rows, bool edit, const QStringList &rowIds);

    // The items of a row menu, each pressing its button and enabled as the
    // button is (disabled when there is no such button).
    static void addButtonItems(QMenu &menu, const MenuItems &items, const ButtonLookup &button);

private:
    static void sendArrowKey(ListView &list, int move);
};

template <class R>
std::optional<TableRow<R>> ListRowActions::currentRow(const ListView &list)
{
    const RowSource::Row *row = list.currentSourceRow();
    if (!row || !row->data)
        return std::nullopt;
    return TableRowSource<R>::tableRow(*row);
}

template <class R>
std::optional<TableRow<R>> ListRowActions::stepRow(ListView &list, int move)
{
    const std::optional<TableRow<R>> before = currentRow<R>(list);
    sendArrowKey(list, move);
    // At the first or last row there is no row to go on in.
    if (auto row = currentRow<R>(list); row && (!before || row->rowId != before->rowId))
        return row;
    return std::nullopt;
}

template <class R>
void ListRowActions::showStored(ListView &list, Table<R> &table, qint64 rowId,
                                const std::function<bool(const RowSource::Row &)> &keep)
{
    RowSource::Row shown;
    shown.rowId = rowId;
    if (auto back = table.fetchRow(rowId); back && (!keep || keep(shown))) {
        shown.data = std::make_shared<const TableRow<R>>(back.value());
        list.showRow(shown);
    } else {
        list.refresh();
    }
}
