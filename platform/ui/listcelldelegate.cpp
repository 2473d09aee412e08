/*
 * Lets Qt fill in the cell's style option and then, for a selected cell, replaces the palette's
 * selection colours with those the model supplies.
 */
#include "platform/ui/listcelldelegate.h"

#include <QBrush>

#include "platform/ui/windowedlistmodel.h"

void ListCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    // Both colours are fetched in one call to the model. A role the model leaves unset stays an
    // invalid QVariant, and the list's own colour remains.
    QModelRoleData roles[] = {QModelRoleData(WindowedListModel::SelectedForegroundRole),
                              QModelRoleData(WindowedListModel::SelectedBackgroundRole)};
    index.multiData(roles);
    const QVariant &text = roles[0].data();
    const QVariant &back = roles[1].data();
    // Set for all three groups, so the colour holds when the list is inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (text.isValid())
            option->palette.setBrush(group, QPalette::HighlightedText, text.value<QBrush>());
        if (back.isValid())
            option->palette.setBrush(group, QPalette::Highlight, back.value<QBrush>());
    }
}
