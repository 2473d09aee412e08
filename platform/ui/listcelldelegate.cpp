#include "platform/ui/listcelldelegate.h"

#include <QBrush>

#include "platform/ui/windowedlistmodel.h"

void ListCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    const QVariant text = index.data(WindowedListModel::SelectedForegroundRole);
    const QVariant back = index.data(WindowedListModel::SelectedBackgroundRole);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (text.isValid())
            option->palette.setBrush(group, QPalette::HighlightedText, text.value<QBrush>());
        if (back.isValid())
            option->palette.setBrush(group, QPalette::Highlight, back.value<QBrush>());
    }
}
