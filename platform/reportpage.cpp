/*
 * Builds a page's display list by appending items, and works out the page's visible size from its
 * sheet and orientation.
 */
#include "platform/reportpage.h"

ReportPage::ReportPage(QSizeF paperSize, PageOrientation orientation)
    : m_paperSize(paperSize), m_orientation(orientation)
{
}

QSizeF ReportPage::size() const
{
    // An A4 sheet in landscape gives 297 x 210; m_paperSize itself stays 210 x 297.
    return isLandscape() ? m_paperSize.transposed() : m_paperSize;
}

void ReportPage::addText(const QString &text, const ReportFont &font, const QRectF &box,
                         Qt::Alignment alignment, QRgb color)
{
    // clip and wordWrap stay false here; a text needing them goes through addText(TextRun).
    TextRun run;
    run.text = text;
    run.font = font;
    run.box = box;
    run.alignment = alignment;
    run.color = color;
    m_items.append(std::move(run));
}

void ReportPage::addLine(QPointF from, QPointF to, double width, QRgb color, LineStyle style)
{
    m_items.append(LineItem{from, to, width, color, style});
}
