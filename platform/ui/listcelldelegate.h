#pragma once

#include <QStyledItemDelegate>

// The cells of every list: as Qt draws them, and in the selected row with
// the colours the model gives for a selected cell (a column's sfg / sbg, a
// cell style's selected colours) in place of the list's selection colours.
class ListCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
