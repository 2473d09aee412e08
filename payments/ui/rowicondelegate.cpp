/*
 * Puts an icon into the style option of cells whose column shows m_field, so that the base class
 * paints text and icon together. The column is looked up in the model's format on each call, so
 * the icon follows a moved column.
 */
#include "payments/ui/rowicondelegate.h"

#include "platform/ui/windowedlistmodel.h"

RowIconDelegate::RowIconDelegate(int field, IconOf iconOf, QObject *parent)
    : QStyledItemDelegate(parent), m_field(field), m_iconOf(std::move(iconOf))
{
}

void RowIconDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const WindowedListModel *>(index.model());
    if (!model || !m_iconOf || index.column() >= model->format().columns.size())
        return;
    if (model->format().columns.at(index.column()).field != m_field)
        return;
    const RowSource::Row *row = model->rowAt(index.row());
    if (!row || !row->data)
        return;
    const QIcon icon = m_iconOf(*row);
    if (icon.isNull())
        return;
    option->icon = icon;
    // Qt draws the option's icon only when this flag is set.
    option->features |= QStyleOptionViewItem::HasDecoration;
}
