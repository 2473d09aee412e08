/*
 * Draws a bordered table page by page: an optional heading and subheading over two rows of
 * captions, then the rows, with the page number at the foot. Positions come from the engine's
 * running y, which the header parts and the rows move on by the height they used, so the next one
 * starts right below. Header and rows add up the same column widths from the same left edge, which
 * keeps their vertical lines aligned.
 */
#include "counterparties/clienttablereport.h"

#include <algorithm>

#include "core/clients.h"
#include "counterparties/reporttextheight.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double HeadingHeight = 12.0;
constexpr double HeaderRowHeight = 5.0;
constexpr double FooterHeight = 6.0;
constexpr double BodyPoints = 8.0;
constexpr double HeadingPoints = 12.0;
constexpr double LineWidth = 0.2;

constexpr Qt::Alignment HeaderAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

ClientTableReport::ClientTableReport(QList<Column> columns, QObject *parent)
    : ReportEngine(parent), m_columns(std::move(columns))
{
    setPageLayout(QSizeF(ReportPage::A4Width, ReportPage::A4Height), PageOrientation::Landscape,
                  QMarginsF(10, 10, 10, 8));
    setFooterHeight(FooterHeight);
}

QString ClientTableReport::accountsText(const Clients &client)
{
    return u"р/с: "_s + client.COUNT1.trimmed() + u"\nк/c: "_s + client.COUNT2.trimmed();
}

QString ClientTableReport::biksText(const Clients &client)
{
    const QString second = client.BIK2.trimmed();
    // A blank second BIK adds no line break, so the row does not grow for it.
    return second.isEmpty() ? client.BIK1.trimmed() : client.BIK1.trimmed() + u"\n"_s + second;
}

ReportFont ClientTableReport::font(double pointSize, bool bold) const
{
    return chosenFont(pointSize, bold);
}

// A column number at or past the count gives the right edge: with widths 20 and 30, column 2 lies
// at left() + 50.
double ClientTableReport::columnLeft(qsizetype column) const
{
    double x = left();
    for (qsizetype i = 0; i < column && i < m_columns.size(); ++i)
        x += m_columns[i].width;
    return x;
}

void ClientTableReport::printPageHeader(ReportPage &page, int pageNumber)
{
    const double x0 = left();
    const double width = contentWidth();
    if ((pageNumber == 1 || m_headingEveryPage) && !m_heading.isEmpty()) {
        TextRun heading;
        heading.text = m_heading;
        heading.font = font(HeadingPoints, true);
        heading.box = QRectF(x0, y(), width, HeadingHeight);
        heading.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        heading.wordWrap = true;
        page.addText(heading);
        advance(HeadingHeight);
    }
    if (const QString sub = subheading(); !sub.isEmpty()) {
        const ReportFont subFont = font(BodyPoints, true);
        const double height = wrappedTextHeight(sub, subFont, width) + 2 * CellPadding;
        TextRun line;
        line.text = sub;
        line.font = subFont;
        line.box = QRectF(x0, y(), width, height);
        line.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        line.wordWrap = true;
        page.addText(line);
        advance(height);
    }

    // Two header rows: the group caption over its columns, the others span
    // both rows.
    const double top = y();
    const double mid = top + HeaderRowHeight;
    const double bottom = top + 2 * HeaderRowHeight;
    const ReportFont headerFont = font(BodyPoints, true);
    // The horizontal rules span contentWidth() and the vertical ones follow the column widths, so
    // the table closes at the right only when the widths add up to it.
    page.addLine(QPointF(x0, top), QPointF(x0 + width, top), LineWidth);
    double x = x0;
    double groupStart = -1;
    double groupEnd = -1;
    for (const Column &c : m_columns) {
        if (c.bankGroup) {
            // The caption box runs from the first bank column to the end of the last, so these
            // columns have to stand side by side.
            if (groupStart < 0)
                groupStart = x;
            groupEnd = x + c.width;
            page.addText(c.header, headerFont, QRectF(x, mid, c.width, HeaderRowHeight), HeaderAlignment);
        } else {
            page.addText(c.header, headerFont, QRectF(x, top, c.width, 2 * HeaderRowHeight), HeaderAlignment);
        }
        // Lines between two bank columns start at `mid`, or they would cut through the shared
        // caption; the first bank column has x equal to groupStart and gets the full height.
        page.addLine(QPointF(x, c.bankGroup && x > groupStart ? mid : top), QPointF(x, bottom), LineWidth);
        x += c.width;
    }
    page.addLine(QPointF(x, top), QPointF(x, bottom), LineWidth);
    if (groupStart >= 0) {
        page.addText(u"Банковские реквизиты"_s, headerFont,
                     QRectF(groupStart, top, groupEnd - groupStart, HeaderRowHeight), HeaderAlignment);
        page.addLine(QPointF(groupStart, mid), QPointF(groupEnd, mid), LineWidth);
    }
    page.addLine(QPointF(x0, bottom), QPointF(x0 + width, bottom), LineWidth);
    setY(bottom);
}

void ClientTableReport::printPageFooter(ReportPage &page, int pageNumber)
{
    page.addText(u"Страница %1"_s.arg(pageNumber), font(BodyPoints),
                 QRectF(left(), bodyBottom() + 1.0, contentWidth(), FooterHeight - 1.0),
                 Qt::AlignRight | Qt::AlignTop);
}

void ClientTableReport::printRow(const QStringList &cells)
{
    const ReportFont bodyFont = font(BodyPoints);
    double height = MinRowHeight;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // value() gives an empty text for a missing cell, so a short list still yields a whole
        // row; cells beyond the columns are left out. The width is that of the text box below,
        // padding taken off both sides.
        const double text = wrappedTextHeight(cells.value(i), bodyFont, m_columns[i].width - 2 * CellPadding);
        height = std::max(height, text + 2 * CellPadding);
    }
    height += RowExtra;

    // Asked before page() and y() are read, since the row may have to start on a new page and must
    // be drawn there.
    needSpace(height);
    ReportPage &p = page();
    const double top = y();
    double x = left();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const double w = m_columns[i].width;
        TextRun run;
        run.text = cells.value(i);
        run.font = bodyFont;
        run.box = QRectF(x + CellPadding, top + CellPadding, w - 2 * CellPadding, height - 2 * CellPadding);
        run.alignment = m_columns[i].alignment;
        run.wordWrap = true;
        if (!run.text.isEmpty())
            p.addText(run);
        p.addLine(QPointF(x, top), QPointF(x, top + height), LineWidth);
        x += w;
    }
    p.addLine(QPointF(x, top), QPointF(x, top + height), LineWidth);
    // The top edge needs no line of its own: it is the bottom line of the row or header above.
    p.addLine(QPointF(left(), top + height), QPointF(x, top + height), LineWidth);
    advance(height);
}
