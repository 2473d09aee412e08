#pragma once

#include <functional>

#include <QIcon>
#include <QStyledItemDelegate>

#include "platform/rowsource.h"

// Shows an icon beside the text of one column of a list, chosen from the
// row's record (a template that fills its taxes, a marked code).
class RowIconDelegate final : public QStyledItemDelegate
{
public:
    using IconOf = std::function<QIcon(const RowSource::Row &row)>;

    // `field`: the row source's field whose column shows the icon.
    RowIconDelegate(int field, IconOf iconOf, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_field = 0;
    IconOf m_iconOf;
};
