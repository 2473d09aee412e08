#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointF>
#include <QRect>

class PreviewPageCache;
class ReportPreviewModel;

// The pages of the preview as the model says: the whole-page grid, one page
// at page width or at a percentage. The current page has a red border, pages
// not chosen for printing are grey sheets. Pictures come from the page cache
// as they are rendered.
class PreviewPageView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    PreviewPageView(ReportPreviewModel &model, PreviewPageCache &cache, QWidget *parent = nullptr);

    // Lays the pages out again after the model changed.
    void refresh();
    // Scrolls so that the point (fractions 0..1 of the page) is in view.
    void centreOn(QPointF fraction);

    // Where page n is drawn now (viewport coordinates); empty when not shown.
    QRect pageRect(int page) const;

Q_SIGNALS:
    void pageClicked(int page, QPointF fraction);
    void pageContextMenu(int page, QPointF fraction, QPoint globalPos);
    void nextRequested();
    void previousRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Placed
    {
        int page;
        QRect rect;   // content coordinates
    };
    void layoutPages();
    QSize pixelSizeAt100(int page) const;
    int pageAt(QPoint viewportPos, QPointF *fraction) const;

    ReportPreviewModel &m_model;
    PreviewPageCache &m_cache;
    QList<Placed> m_placed;
    QSize m_contentSize;
};
