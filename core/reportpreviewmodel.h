#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The state of the print preview without its window: the current page, the
// whole-page grid, the zoom and the pages chosen for printing. The window
// draws what this says and sends the user's commands here.
class ReportPreviewModel
{
public:
    static constexpr int WholePage = -2;
    static constexpr int PageWidth = -1;
    // The gap around and between the pages of the grid, in pixels.
    static constexpr int Margin = 18;

    struct ZoomStep
    {
        int value;
        QString menuText;
        QString statusText;
    };
    // The 14 zoom steps: whole page, page width, 50 % ... 330 %.
    static const QList<ZoomStep> &zoomSteps();

    // The 1-based position of a zoom value, or the count + 1 when absent.
    static int ZoomIndexOf(int zoomValue);
    // The value at a position; the free zoom for 0 (and for a position
    // outside the list).
    int ZoomValueAt(int index) const;

    // The pages an item list "2,4-5" holds among 1..pageCount, in order,
    // filtered by the odd and even choices. A range a-b needs 0 < a <= b;
    // any item that is neither such a range nor a page number holds nothing.
    static QList<int> parsePagesToPrint(const QString &text, int pageCount, bool odd = true, bool even = true);

    // Opens the preview at a zoom (0 means whole page), first page and grid.
    void showPages(int pageCount, int zoom, int firstPage, int across, int down);
    void setPageCount(int count);

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int firstPage() const { return m_firstPage; }
    int pagesAcross() const { return m_across; }
    int pagesDown() const { return m_down; }
    int zoomIndex() const { return m_zoomIndex; }
    int userPercentile() const { return m_userPercentile; }
    int zoomValue() const { return ZoomValueAt(m_zoomIndex); }
    bool isGrid() const { return zoomValue() == WholePage; }

    // An accepted page field (also after next, previous and jump).
    void setCurrentPage(int page);
    void nextPage();
    void previousPage();
    // Chooses zoom item i (0 the free zoom); true when it changed.
    bool setZoomIndex(int index);
    void setZoomValue(int value);
    // An accepted across or down field: the grid from the first page is kept
    // within the pages.
    void setPagesAcross(int across);
    void setPagesDown(int down);
    // The across and down dialog refuses a grid larger than the report.
    bool acceptsGrid(int across, int down) const { return across >= 1 && down >= 1 && m_pageCount >= across * down; }
    // The pages-across-down dialog's OK: the grid and page 1.
    void changeDisplay(int across, int down);

    // A left click on page n: from the grid to page width, from any other
    // zoom back to the grid.
    void clickPage(int page);

    // The pages shown now, in order.
    QList<int> shownPages() const;
    bool isShown(int page) const;

    // Cells of the grid in a client area of `client` pixels for pages of the
    // given sizes (their aspect is kept, the cell's top left is the anchor).
    QList<QRectF> gridRects(QSizeF client, const QList<QSizeF> &pageSizes) const;

    QString sheetStatus() const;
    QString zoomStatus() const;
    bool canPrevious() const { return m_pageCount > 1 && m_currentPage > 1; }
    bool canNext() const { return m_pageCount > 1 && m_currentPage < m_pageCount; }
    bool canJump() const { return m_pageCount > 1; }
    bool canChangeDisplay() const { return m_pageCount > 1 && isGrid(); }
    bool pageFieldsEnabled() const { return m_pageCount > 1; }
    QString pageFieldTip() const;

    // The pages to print and their dialog.
    const QString &pagesToPrint() const { return m_pagesToPrint; }
    bool oddPages() const { return m_odd; }
    bool evenPages() const { return m_even; }
    void setPagesToPrint(const QString &text, bool odd, bool even);
    void SetDefaultPages();
    QList<int> chosenPages() const;
    bool isChosen(int page) const;

private:
    int m_pageCount = 0;
    int m_currentPage = 1;
    int m_firstPage = 1;
    int m_across = 1;
    int m_down = 1;
    int m_zoomIndex = 1;
    int m_userPercentile = 0;
    QString m_pagesToPrint;
    bool m_odd = true;
    bool m_even = true;
};
