/*
 * Draws a column header with a second row of group captions above the columns. When the format has
 * groups, sizeHint doubles the height, paintSection confines grouped columns to the lower half,
 * and paintEvent then draws the captions over the upper half.
 */
#include "platform/ui/groupheaderview.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include "platform/markercolor.h"

GroupHeaderView::GroupHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void GroupHeaderView::setListFormat(const ListFormat &format)
{
    const bool had = hasGroups();
    m_format = format;
    // The height depends only on whether there are groups, so a new layout is asked for only when
    // that changes; the repaint is needed for any format.
    if (had != hasGroups())
        updateGeometry();
    viewport()->update();
}

QSize GroupHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (hasGroups())
        s.setHeight(s.height() * 2);
    return s;
}

void GroupHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Columns of group 0, and those the format does not cover, use the full height.
    if (!hasGroups() || logicalIndex < 0 || logicalIndex >= m_format.columns.size()
        || m_format.columns.at(logicalIndex).group == 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QRect lower = rect;
    lower.setTop(rect.top() + rect.height() / 2);
    QHeaderView::paintSection(painter, lower, logicalIndex);
}

void GroupHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (!hasGroups())
        return;
    QPainter painter(viewport());
    const int half = viewport()->height() / 2;
    // Group numbers start at 1, so group g has its caption at index g - 1. Hidden and zero-width
    // columns are passed over, and a group with none left gets no caption.
    for (int g = 1; g <= m_format.groups.size(); ++g) {
        int first = -1;
        int last = -1;
        for (int i = 0; i < m_format.columns.size() && i < count(); ++i) {
            if (m_format.columns.at(i).group != g || isSectionHidden(i) || sectionSize(i) <= 0)
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
        if (first < 0)
            continue;
        const int left = sectionViewportPosition(first);
        // The caption reaches from the first shown column to the end of the last: columns starting
        // at 100 and 160, the last 40 wide, give a band from 100 to 200.
        const int right = sectionViewportPosition(last) + sectionSize(last);
        const QRect r(left, 0, right - left, half);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.section = first;
        opt.text = m_format.groups.at(g - 1).header;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        const int color = m_format.groups.at(g - 1).headerColor;
        // A negative colour keeps the style's own text colour.
        if (color >= 0)
            opt.palette.setColor(QPalette::ButtonText, Markers::toQColor(color));
        style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
    }
}
