#pragma once

#include <QStyledItemDelegate>

// Paints the counterparty list's cells by ClientRowLook: the marker column
// in the marker's colour (selected or not), the mark's flag beside the short
// name, the exclusion icon beside a black-listed INN, and requisites that
// fail their check in red (yellow in the selected row).
class ClientCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
