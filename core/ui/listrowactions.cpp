/*
 * Moves a list's current row, reads the list again after a removal, and ties buttons and menu
 * items to the list's state and the user's rights.
 */
#include "core/ui/listrowactions.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

void ListRowActions::sendArrowKey(ListView &list, int move)
{
    QKeyEvent key(QEvent::KeyPress, move < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    // Delivered before sendEvent() returns, so the key may live on the stack and stepRow() can
    // compare rows straight afterwards.
    QCoreApplication::sendEvent(list.table(), &key);
}

void ListRowActions::refreshAfterRemove(ListView &list)
{
    // The count still includes the removed row: 2 leads to refresh(), 1 to toFirst().
    if (list.model()->rowCount() > 1)
        list.refresh();
    else
        list.toFirst();
}

void ListRowActions::enableButtons(const ButtonLookup &button, bool rows, bool edit, const QStringList &rowIds)
{
    for (const QString &id : rowIds)
        if (QPushButton *b = button(id))
            b->setEnabled(rows && edit);
    if (QPushButton *b = button(u"INSERT"_s))
        b->setEnabled(edit);
    if (QPushButton *b = button(u"select"_s))
        b->setEnabled(rows);
}

void ListRowActions::addButtonItems(QMenu &menu, const MenuItems &items, const ButtonLookup &button)
{
    for (const auto &[text, id] : items) {
        if (text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QPushButton *b = button(id);
        QAction *a = menu.addAction(text);
        // The state is copied when the menu is filled and does not follow later changes.
        a->setEnabled(b && b->isEnabled());
        if (b)
            QObject::connect(a, &QAction::triggered, b, &QPushButton::click);
    }
}
