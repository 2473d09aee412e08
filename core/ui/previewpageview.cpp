/*
 * Places the shown pages in content coordinates, paints them shifted by the scroll bars, and turns
 * mouse and key input into signals or scrolling. layoutPages() fills m_placed and sets the scroll
 * ranges; painting, hit tests and centring read that list, so it has to be rebuilt after the model
 * or the viewport size changes. Pictures are asked for while painting, and a page still being
 * rendered stays a white sheet until pageReady brings a repaint.
 */
#include "core/ui/previewpageview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "core/reportpreviewmodel.h"
#include "core/ui/previewpagecache.h"

PreviewPageView::PreviewPageView(ReportPreviewModel &model, PreviewPageCache &cache, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model), m_cache(cache)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    connect(&m_cache, &PreviewPageCache::pageReady, this, [this](int page) {
        if (m_model.isShown(page))
            viewport()->update();
    });
}

QSize PreviewPageView::pixelSizeAt100(int page) const
{
    const QSizeF mm = m_cache.pageSize(page);
    // 25.4 millimetres make an inch: a 210 x 297 page at 96 dpi becomes 794 x 1123 pixels.
    return QSize(qRound(mm.width() * logicalDpiX() / 25.4), qRound(mm.height() * logicalDpiY() / 25.4));
}

void PreviewPageView::layoutPages()
{
    m_placed.clear();
    const QSize client = viewport()->size();
    const QList<int> shown = m_model.shownPages();
    const int margin = ReportPreviewModel::Margin;
    if (shown.isEmpty()) {
        m_contentSize = client;
    } else if (m_model.isGrid()) {
        QList<QSizeF> sizes;
        for (int p : shown)
            sizes.append(m_cache.pageSize(p));
        const QList<QRectF> rects = m_model.gridRects(QSizeF(client), sizes);
        // Rectangles are matched to pages by index, so gridRects() must keep the order of `shown`
        // and return no more entries than it has.
        for (int i = 0; i < rects.size(); ++i)
            m_placed.append({shown.at(i), rects.at(i).toRect()});
        // Content as large as the viewport makes both scroll ranges zero: the grid does not
        // scroll.
        m_contentSize = client;
    } else {
        const int page = shown.first();
        QSize size;
        if (m_model.zoomValue() == ReportPreviewModel::PageWidth) {
            const QSizeF mm = m_cache.pageSize(page);
            int w = std::max(1, client.width() - margin);
            int h = mm.width() > 0 ? qRound(w * mm.height() / mm.width()) : w;
            // With w = 700 a 210 x 297 page is 990 high; if that is too high and the bar is 16
            // wide, w becomes 684 and the height has to be worked out again, as 967.
            if (h + margin > client.height()) {
                // The vertical bar takes room from the page.
                w = std::max(1, w - verticalScrollBar()->sizeHint().width());
                h = mm.width() > 0 ? qRound(w * mm.height() / mm.width()) : w;
            }
            size = QSize(w, h);
        } else {
            const QSize natural = pixelSizeAt100(page);
            const double k = m_model.zoomValue() / 100.0;
            // At least one pixel each way, so that a tiny percentage still leaves a rectangle to
            // draw and click.
            size = QSize(std::max(1, qRound(natural.width() * k)), std::max(1, qRound(natural.height() * k)));
        }
        m_placed.append({page, QRect(QPoint(margin / 2, margin / 2), size)});
        m_contentSize = QSize(size.width() + margin, size.height() + margin);
    }
    // A page that fits gets the range 0..0; setRange() also pulls back a scroll value that lies
    // past the new end.
    horizontalScrollBar()->setRange(0, std::max(0, m_contentSize.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_contentSize.height() - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setSingleStep(52);
    verticalScrollBar()->setSingleStep(15);
}

void PreviewPageView::refresh()
{
    layoutPages();
    viewport()->update();
}

void PreviewPageView::centreOn(QPointF fraction)
{
    if (m_placed.isEmpty())
        return;
    const QRect r = m_placed.first().rect;
    const QSize client = viewport()->size();
    // Page left 10, width 800, viewport 600, fraction 0.5: 10 + 400 - 300 = 110. Near an edge
    // setValue() clamps, so the point is then in view but not centred. The ranges must already fit
    // the current layout.
    horizontalScrollBar()->setValue(int(r.left() + fraction.x() * r.width() - client.width() / 2.0));
    verticalScrollBar()->setValue(int(r.top() + fraction.y() * r.height() - client.height() / 2.0));
}

QRect PreviewPageView::pageRect(int page) const
{
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (const Placed &p : m_placed)
        if (p.page == page)
            return p.rect.translated(-scroll);
    return {};
}

void PreviewPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = viewport()->rect();
    const QList<int> chosen = m_model.chosenPages();
    for (const Placed &placed : std::as_const(m_placed)) {
        const QRect r = placed.rect.translated(-scroll);
        // The two extra pixels keep a page whose border alone is still visible from being skipped.
        if (!r.adjusted(-2, -2, 2, 2).intersects(visible))
            continue;
        const bool isChosen = chosen.contains(placed.page);
        painter.setPen(QPen(placed.page == m_model.currentPage() ? QColor(0xff, 0, 0) : QColor(Qt::black), 1));
        painter.setBrush(Qt::NoBrush);
        // drawRect() with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // so this outline runs just outside the page on all four sides.
        painter.drawRect(r.adjusted(-1, -1, 0, 0));
        if (!isChosen) {
            // Leaving before the cache is asked means that a page not chosen starts no render from
            // here.
            painter.fillRect(r, QColor(0x80, 0x80, 0x80));
            continue;
        }
        painter.fillRect(r, Qt::white);
        // Only the visible part matters for a large zoom, but the picture is
        // rendered whole once and then only moved.
        const QImage image = m_cache.image(placed.page, r.size());
        if (!image.isNull())
            painter.drawImage(r, image);
    }
}

void PreviewPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
}

void PreviewPageView::scrollContentsBy(int, int)
{
    // Painting reads the scroll bars itself, so the distances are not needed.
    viewport()->update();
}

int PreviewPageView::pageAt(QPoint viewportPos, QPointF *fraction) const
{
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (const Placed &p : m_placed) {
        const QRect r = p.rect.translated(-scroll);
        if (r.contains(viewportPos)) {
            // The fraction starts at 0 and stays below 1; it is left untouched when no page is
            // hit, which the result 0 tells, as pages count from 1.
            if (fraction)
                *fraction = QPointF(double(viewportPos.x() - r.left()) / std::max(1, r.width()),
                                    double(viewportPos.y() - r.top()) / std::max(1, r.height()));
            return p.page;
        }
    }
    return 0;
}

void PreviewPageView::mousePressEvent(QMouseEvent *event)
{
    QPointF fraction;
    const int page = pageAt(event->position().toPoint(), &fraction);
    if (page < 1) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        Q_EMIT pageClicked(page, fraction);
    else if (event->button() == Qt::RightButton)
        Q_EMIT pageContextMenu(page, fraction, event->globalPosition().toPoint());
}

void PreviewPageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        Q_EMIT previousRequested();
        return;
    case Qt::Key_PageDown:
        Q_EMIT nextRequested();
        return;
    case Qt::Key_Left:
        // The same steps as the bars' single steps set in layoutPages().
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 52);
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 52);
        return;
    case Qt::Key_Up:
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 15);
        return;
    case Qt::Key_Down:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 15);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}
