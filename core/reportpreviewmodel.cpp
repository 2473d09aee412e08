/*
 * Holds the page, grid, zoom and print-selection state of a preview and answers what should be
 * shown for it. The zoom decides the mode: the whole-page value shows a grid starting at the first
 * page, while other values show just the current page. Moving to a page shifts the grid only when
 * that page falls outside it. The print selection is kept as text and parsed again on each query,
 * so showPages() sets the page count before it writes the default range.
 */
#include "core/reportpreviewmodel.h"

#include <algorithm>

#include <QSet>

using namespace Qt::StringLiterals;

const QList<ReportPreviewModel::ZoomStep> &ReportPreviewModel::zoomSteps()
{
    // Built once, on first use. The order matters, because positions in this list serve as zoom
    // indexes.
    static const QList<ZoomStep> steps = [] {
        QList<ZoomStep> list;
        list.append({WholePage, u"\tВесь лист"_s, u"Масштаб: Весь лист"_s});
        list.append({PageWidth, u"\tПо ширине"_s, u"Масштаб: По ширине"_s});
        for (int percent : {50, 75, 90, 100, 120, 150, 180, 210, 240, 270, 300, 330})
            list.append({percent, u"%1% Масштаб"_s.arg(percent), u"Масштаб: %1%"_s.arg(percent)});
        return list;
    }();
    return steps;
}

int ReportPreviewModel::ZoomIndexOf(int zoomValue)
{
    const QList<ZoomStep> &steps = zoomSteps();
    for (int i = 0; i < steps.size(); ++i)
        if (steps.at(i).value == zoomValue)
            return i + 1;
    // Callers detect an unlisted zoom by this result being greater than the list size; 0 is not
    // used here because it stands for the free zoom.
    return int(steps.size()) + 1;
}

int ReportPreviewModel::ZoomValueAt(int index) const
{
    const QList<ZoomStep> &steps = zoomSteps();
    if (index < 1 || index > steps.size())
        return m_userPercentile;
    return steps.at(index - 1).value;
}

QList<int> ReportPreviewModel::parsePagesToPrint(const QString &text, int pageCount, bool odd, bool even)
{
    // A set absorbs duplicates and overlaps, and the final loop restores page order: "5,2-3,3"
    // gives 2, 3, 5.
    QSet<int> held;
    const QStringList items = text.split(u',');
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        bool ok = false;
        const int dash = int(item.indexOf(u'-'));
        // Text with a dash is handled as a range only. "-3" has an empty left side, which fails to
        // convert, so the item is skipped.
        if (dash >= 0) {
            bool okA = false, okB = false;
            const int a = item.left(dash).trimmed().toInt(&okA);
            const int b = item.mid(dash + 1).trimmed().toInt(&okB);
            if (!okA || !okB || a < 1 || b < a)
                continue;
            // A range running past the end is cut, not rejected: "7-99" with 10 pages gives 7 to
            // 10.
            for (int p = a; p <= std::min(b, pageCount); ++p)
                held.insert(p);
            continue;
        }
        const int p = item.toInt(&ok);
        if (ok && p >= 1 && p <= pageCount)
            held.insert(p);
    }
    QList<int> pages;
    for (int p = 1; p <= pageCount; ++p)
        if (held.contains(p) && ((p % 2 == 1 && odd) || (p % 2 == 0 && even)))
            pages.append(p);
    return pages;
}

void ReportPreviewModel::showPages(int pageCount, int zoom, int firstPage, int across, int down)
{
    m_pageCount = std::max(0, pageCount);
    const int initZoom = zoom == 0 ? WholePage : zoom;
    m_across = std::max(1, across);
    m_down = std::max(1, down);
    // The inner max keeps the upper bound at 1 for an empty report, since std::clamp needs low <=
    // high.
    m_firstPage = std::clamp(firstPage, 1, std::max(1, m_pageCount));
    m_currentPage = m_firstPage;
    SetDefaultPages();
    m_zoomIndex = ZoomIndexOf(initZoom);
    // An unlisted zoom such as 110 is stored as the free percentage under index 0.
    if (m_zoomIndex > zoomSteps().size()) {
        m_zoomIndex = 0;
        m_userPercentile = initZoom;
    }
}

void ReportPreviewModel::setPageCount(int count)
{
    m_pageCount = std::max(0, count);
    m_currentPage = std::clamp(m_currentPage, 1, std::max(1, m_pageCount));
    m_firstPage = std::clamp(m_firstPage, 1, std::max(1, m_pageCount));
}

void ReportPreviewModel::setCurrentPage(int page)
{
    if (m_pageCount < 1)
        return;
    m_currentPage = std::clamp(page, 1, m_pageCount);
    // At page width the grid start is left alone, so returning to the grid can still find it where
    // it was.
    if (zoomValue() == PageWidth)
        return;
    const int cells = m_across * m_down;
    // The grid moves only if the page lies outside it, and then no further than needed to stay
    // filled. With 10 pages in a 2 by 2 grid starting at 1, going to page 9 gives min(9, 7) = 7,
    // so pages 7 to 10 show.
    if (m_currentPage < m_firstPage || m_currentPage > m_firstPage + cells - 1) {
        m_firstPage = std::max(1, std::min(m_currentPage, m_pageCount - cells + 1));
    }
}

void ReportPreviewModel::nextPage()
{
    if (canNext())
        setCurrentPage(m_currentPage + 1);
}

void ReportPreviewModel::previousPage()
{
    if (canPrevious())
        setCurrentPage(m_currentPage - 1);
}

bool ReportPreviewModel::setZoomIndex(int index)
{
    // Index 0 is valid and selects the last free percentage; choosing the present index again
    // reports no change.
    if (index < 0 || index > zoomSteps().size() || index == m_zoomIndex)
        return false;
    m_zoomIndex = index;
    // The current page stays in view when the grid comes back.
    setCurrentPage(m_currentPage);
    return true;
}

void ReportPreviewModel::setZoomValue(int value)
{
    const int index = ZoomIndexOf(value);
    if (index > zoomSteps().size()) {
        m_userPercentile = value;
        m_zoomIndex = 0;
    } else {
        m_zoomIndex = index;
    }
}

void ReportPreviewModel::setPagesAcross(int across)
{
    m_across = std::max(1, across);
    // Columns are dropped until the grid fits between the first page and the last. With 10 pages,
    // first page 7 and 2 rows, a request for 3 columns needs a start of at most 5, so it falls to
    // 2, where 7 is allowed.
    while (m_across > 1 && m_firstPage > m_pageCount - m_across * m_down + 1)
        --m_across;
}

void ReportPreviewModel::setPagesDown(int down)
{
    m_down = std::max(1, down);
    while (m_down > 1 && m_firstPage > m_pageCount - m_across * m_down + 1)
        --m_down;
}

void ReportPreviewModel::changeDisplay(int across, int down)
{
    // Unlike the single-field setters, this does not shrink the grid to the page count;
    // acceptsGrid() is the test for that.
    m_across = std::max(1, across);
    m_down = std::max(1, down);
    m_currentPage = 1;
    m_firstPage = 1;
}

void ReportPreviewModel::clickPage(int page)
{
    if (page < 1 || page > m_pageCount)
        return;
    if (isGrid()) {
        // Assigned directly, so the grid start stays unchanged while the single page is shown.
        m_currentPage = page;
        setZoomValue(PageWidth);
    } else {
        // The zoom has to change first: at page width setCurrentPage() returns before it brings
        // the grid to the page.
        setZoomValue(WholePage);
        setCurrentPage(page);
    }
}

QList<int> ReportPreviewModel::shownPages() const
{
    QList<int> pages;
    if (m_pageCount < 1)
        return pages;
    if (!isGrid()) {
        pages.append(m_currentPage);
        return pages;
    }
    // The last grid may be partly filled, so the end is capped at the page count.
    const int last = std::min(m_pageCount, m_firstPage + m_across * m_down - 1);
    for (int p = m_firstPage; p <= last; ++p)
        pages.append(p);
    return pages;
}

bool ReportPreviewModel::isShown(int page) const
{
    return shownPages().contains(page);
}

QList<QRectF> ReportPreviewModel::gridRects(QSizeF client, const QList<QSizeF> &pageSizes) const
{
    QList<QRectF> rects;
    // There is one margin before each column and one after the last, and likewise for rows. A
    // client too small for them gives no rectangles.
    const double cellW = (client.width() - m_across * Margin - Margin) / m_across;
    const double cellH = (client.height() - m_down * Margin - Margin) / m_down;
    if (cellW <= 0 || cellH <= 0)
        return rects;
    for (int i = 0; i < pageSizes.size() && i < m_across * m_down; ++i) {
        const QSizeF page = pageSizes.at(i);
        double w = cellW;
        // The page is fitted to the cell width first, then to its height if it comes out too tall.
        // A 210 by 297 page in a 364 by 464 cell would be about 515 high, so it becomes about 328
        // by 464.
        double h = page.width() > 0 ? cellW * page.height() / page.width() : cellH;
        if (h > cellH) {
            w = page.height() > 0 ? cellH * page.width() / page.height() : cellW;
            h = cellH;
        }
        // Cells fill row by row, from left to right.
        const int col = i % m_across;
        const int row = i / m_across;
        rects.append(QRectF(Margin + col * (cellW + Margin), Margin + row * (cellH + Margin), w, h));
    }
    return rects;
}

QString ReportPreviewModel::sheetStatus() const
{
    const QList<int> shown = shownPages();
    // A grid that shows a single page uses the one-page wording below.
    if (isGrid() && shown.size() > 1)
        return u"Лист %1-%2 из %3"_s.arg(shown.first()).arg(shown.last()).arg(m_pageCount);
    return u"Лист %1 из %2"_s.arg(m_currentPage).arg(m_pageCount);
}

QString ReportPreviewModel::zoomStatus() const
{
    if (m_zoomIndex >= 1 && m_zoomIndex <= zoomSteps().size())
        return zoomSteps().at(m_zoomIndex - 1).statusText;
    return u"Масштаб: %1%"_s.arg(m_userPercentile);
}

QString ReportPreviewModel::pageFieldTip() const
{
    return u"Укажите номер листа от 1 до %1"_s.arg(m_pageCount);
}

void ReportPreviewModel::setPagesToPrint(const QString &text, bool odd, bool even)
{
    m_pagesToPrint = text.left(255);
    m_odd = odd;
    m_even = even;
}

void ReportPreviewModel::SetDefaultPages()
{
    // For 12 pages this is "1-12"; with both parities on, it selects the whole report.
    m_pagesToPrint = u"1-%1"_s.arg(m_pageCount);
    m_odd = true;
    m_even = true;
}

QList<int> ReportPreviewModel::chosenPages() const
{
    // Parsing against the present page count means that pages beyond it drop out without the text
    // being changed.
    return parsePagesToPrint(m_pagesToPrint, m_pageCount, m_odd, m_even);
}

bool ReportPreviewModel::isChosen(int page) const
{
    return chosenPages().contains(page);
}
