#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>

#include "platform/reportpage.h"

class QPainter;
class QPaintDevice;

// Draws report pages with QPainter onto any paint device: a preview widget,
// a printer, a QPdfWriter, a QImage, a QSvgGenerator. Millimetres are mapped
// through the device's logical resolution, so a page drawn at scale 1 has its
// true size; texts are drawn as text (vector and searchable in a PDF).
//
// One renderer is meant to draw all pages of one output: it keeps the
// decoded pictures, so a logo repeated on every page is decoded once and a
// PDF stores it once.
class PageRenderer
{
public:
    PageRenderer();

    // Draws `page` with its top left corner at `offset` (in the painter's
    // current coordinates, device pixels unless the caller transformed it),
    // `scale` times its true size. The painter's state is restored after.
    void draw(QPainter &painter, const ReportPage &page, double scale = 1.0, QPointF offset = {});

    // Size of the page in device pixels of `device` at `scale`.
    static QSizeF pixelSize(const ReportPage &page, const QPaintDevice &device, double scale = 1.0);

private:
    struct Mapping
    {
        double sx = 1.0;   // device pixels per mm
        double sy = 1.0;
        QPointF offset;
        QRectF rect(const QRectF &mm) const;
        QPointF point(const QPointF &mm) const;
    };

    void drawText(QPainter &painter, const Mapping &map, const TextRun &run, double fontScale);
    void drawLine(QPainter &painter, const Mapping &map, const LineItem &line);
    void drawBox(QPainter &painter, const Mapping &map, const BoxItem &box);
    void drawImage(QPainter &painter, const Mapping &map, const ImageItem &image);
    const QImage &decoded(const QByteArray &png);

    // The last font used: runs in a row mostly share one.
    ReportFont m_lastFont;
    double m_lastFontScale = -1.0;
    QFont m_font;
    // What the painter holds within one draw().
    bool m_painterFontSet = false;
    QRgb m_painterTextColor = 0;
    QHash<QByteArray, QImage> m_images;
};
