#pragma once

#include <QStyledItemDelegate>

class ListView;

// The cells of the document list that the layout language cannot say: the
// marker swatch painted in the document's marker colour, and the statement
// date with the lock of a wired document. Found by the field the column
// shows, so they follow the user's column layout.
class VeskCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VeskCellDelegate(ListView *list);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ListView *m_list;
};
