#pragma once

#include <QHeaderView>

#include "platform/listformat.h"

// The column headers of a list with column groups: a group's header spans
// its columns above their own headers; a column outside any group takes the
// full height.
class GroupHeaderView final : public QHeaderView
{
    Q_OBJECT

public:
    explicit GroupHeaderView(QWidget *parent = nullptr);

    void setListFormat(const ListFormat &format);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasGroups() const { return !m_format.groups.isEmpty(); }

    ListFormat m_format;
};
