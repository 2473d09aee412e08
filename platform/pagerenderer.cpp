/*
 * Draws the items of a page with QPainter, converting millimetres to device units. draw() builds a
 * Mapping from the device resolution, the scale and the offset, then passes each item to the
 * method for its type. The item methods share a record of the font and text colour the painter
 * holds, so whatever changes the pen must reset that record. The built font and the decoded
 * pictures outlive a single draw() and serve the following pages.
 */
#include "platform/pagerenderer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

constexpr double MmPerInch = 25.4;
// Pictures kept decoded; a report has a few (a logo, a stamp).
constexpr qsizetype ImageCacheLimit = 32;

Qt::PenStyle penStyle(LineStyle style)
{
    switch (style) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::DashDot: return Qt::DashDotLine;
    case LineStyle::DashDotDot: return Qt::DashDotDotLine;
    case LineStyle::Solid: break;
    }
    return Qt::SolidLine;
}

// A width of 0.5 mm at 10 pixels per mm gives a pen 5 wide. Zero or less gives a cosmetic pen,
// which stays one pixel wide under any painter transform.
QPen makePen(double widthMm, double pixelsPerMm, QRgb color, Qt::PenStyle style)
{
    QPen pen(QColor::fromRgba(color));
    pen.setStyle(style);
    if (widthMm > 0) {
        pen.setWidthF(widthMm * pixelsPerMm);
    } else {
        pen.setWidth(0);
        pen.setCosmetic(true);
    }
    return pen;
}

} // namespace

QRectF PageRenderer::Mapping::rect(const QRectF &mm) const
{
    return QRectF(offset.x() + mm.x() * sx, offset.y() + mm.y() * sy, mm.width() * sx, mm.height() * sy);
}

QPointF PageRenderer::Mapping::point(const QPointF &mm) const
{
    return QPointF(offset.x() + mm.x() * sx, offset.y() + mm.y() * sy);
}

PageRenderer::PageRenderer() = default;

// Uses the same conversion as draw(), so the result is the area a page covers: 210 x 297 mm at 96
// dpi and scale 2 is about 1587.4 x 2245.0. It is left unrounded.
QSizeF PageRenderer::pixelSize(const ReportPage &page, const QPaintDevice &device, double scale)
{
    const QSizeF mm = page.size();
    return QSizeF(mm.width() * device.logicalDpiX() / MmPerInch * scale,
                  mm.height() * device.logicalDpiY() / MmPerInch * scale);
}

void PageRenderer::draw(QPainter &painter, const ReportPage &page, double scale, QPointF offset)
{
    const QPaintDevice *device = painter.device();
    if (!device || scale <= 0)
        return;
    Mapping map;
    // The axes are kept apart because a device may have different resolutions across and down. At
    // 96 dpi and scale 1 a millimetre is about 3.78 pixels.
    map.sx = device->logicalDpiX() / MmPerInch * scale;
    map.sy = device->logicalDpiY() / MmPerInch * scale;
    map.offset = offset;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Point sizes are converted through the device's vertical resolution,
    // the same one the millimetres go through, so `scale` is all a font
    // needs beyond its size. Font and text colour are set on the painter
    // only when they change: setting a font is not cheap.
    m_painterFontSet = false;
    // Both marks are reset because this may be another painter, and restore() at the end of the
    // last draw() undid what was set then.
    m_painterTextColor = 0;
    // Items are painted in list order, so a later one covers an earlier one where they overlap.
    for (const PageItem &item : page.items()) {
        if (const auto *t = std::get_if<TextRun>(&item))
            drawText(painter, map, *t, scale);
        else if (const auto *l = std::get_if<LineItem>(&item))
            drawLine(painter, map, *l);
        else if (const auto *b = std::get_if<BoxItem>(&item))
            drawBox(painter, map, *b);
        else if (const auto *i = std::get_if<ImageItem>(&item))
            drawImage(painter, map, *i);
    }
    painter.restore();
}

void PageRenderer::drawText(QPainter &painter, const Mapping &map, const TextRun &run, double fontScale)
{
    if (run.text.isEmpty())
        return;
    // The scale is part of the key, since the same font at another zoom is a different QFont. The
    // initial scale of -1 never matches, as draw() refuses scales of 0 or less, so the first run
    // always builds its font.
    if (m_lastFontScale != fontScale || !(m_lastFont == run.font)) {
        m_font = ReportFonts::font(run.font, fontScale);
        m_lastFont = run.font;
        m_lastFontScale = fontScale;
        m_painterFontSet = false;
    }
    if (!m_painterFontSet) {
        painter.setFont(m_font);
        m_painterFontSet = true;
    }
    // 0 (transparent black) marks the pen as not a text pen.
    if (m_painterTextColor != run.color || run.color == 0) {
        painter.setPen(QColor::fromRgba(run.color));
        m_painterTextColor = run.color;
    }
    int flags = int(run.alignment.toInt());
    // Without this flag Qt cuts the text at the box; with it a long text may run past the edges.
    if (!run.clip)
        flags |= Qt::TextDontClip;
    if (run.wordWrap)
        flags |= Qt::TextWordWrap;
    painter.drawText(map.rect(run.box), flags, run.text);
}

void PageRenderer::drawLine(QPainter &painter, const Mapping &map, const LineItem &line)
{
    // A pen has one width for both directions, so the mean of the two scales is used.
    painter.setPen(makePen(line.width, (map.sx + map.sy) / 2, line.color, penStyle(line.style)));
    // The pen now belongs to the line; without this a following text of the earlier colour would
    // be drawn with it.
    m_painterTextColor = 0;
    painter.drawLine(map.point(line.from), map.point(line.to));
}

void PageRenderer::drawBox(QPainter &painter, const Mapping &map, const BoxItem &box)
{
    // A border of zero width is not drawn at all, unlike a line of zero width, which becomes a
    // hairline.
    const bool border = box.borderWidth > 0 && qAlpha(box.borderColor) != 0;
    const bool fill = qAlpha(box.fillColor) != 0;
    if (!border && !fill)
        return;
    m_painterTextColor = 0;
    painter.setPen(border ? makePen(box.borderWidth, (map.sx + map.sy) / 2, box.borderColor, Qt::SolidLine)
                          : QPen(Qt::NoPen));
    painter.setBrush(fill ? QBrush(QColor::fromRgba(box.fillColor)) : QBrush(Qt::NoBrush));
    const QRectF r = map.rect(box.rect);
    if (box.shape == BoxShape::Ellipse)
        painter.drawEllipse(r);
    else
        painter.drawRect(r);
    // The brush is put back so that a fill does not carry over to later items.
    painter.setBrush(Qt::NoBrush);
}

void PageRenderer::drawImage(QPainter &painter, const Mapping &map, const ImageItem &image)
{
    const QImage &picture = decoded(image.png);
    if (!picture.isNull())
        painter.drawImage(map.rect(image.rect), picture);
}

// The result refers to an entry of m_images and holds only until the next call, which may insert
// or clear. Data that cannot be decoded is kept as a null image, so it is not tried again and
// drawImage skips it.
const QImage &PageRenderer::decoded(const QByteArray &png)
{
    auto it = m_images.find(png);
    if (it != m_images.end())
        return *it;
    // The whole cache is emptied when a 33rd different picture arrives; those still in use are
    // decoded again when next drawn.
    if (m_images.size() >= ImageCacheLimit)
        m_images.clear();
    return *m_images.insert(png, QImage::fromData(png, "PNG"));
}
