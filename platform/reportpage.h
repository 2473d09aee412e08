#pragma once

#include <variant>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "platform/reportfonts.h"

// One printed page of a report as a display list of our own, in millimetres
// from the top left corner of the page as it is seen (after orientation).
// Items are drawn in the order they were added. Values: a page and its items
// copy cheaply (the item list is implicitly shared).

enum class PageOrientation : quint8 { Portrait = 0, Landscape = 1 };

// A text in a box. With an empty box (width or height 0) the box is a point:
// the alignment then says which side of the text touches it.
struct TextRun
{
    QString text;              // "\n" starts a new line
    ReportFont font;
    QRgb color = 0xff000000;   // ARGB
    QRectF box;                // mm
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool clip = false;         // cut what does not fit into the box
    bool wordWrap = false;     // break lines at the box width

    friend bool operator==(const TextRun &, const TextRun &) = default;
};

enum class LineStyle : quint8 { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

struct LineItem
{
    QPointF from;              // mm
    QPointF to;                // mm
    double width = 0.2;        // mm; 0 or less is the thinnest line the device draws
    QRgb color = 0xff000000;
    LineStyle style = LineStyle::Solid;

    friend bool operator==(const LineItem &, const LineItem &) = default;
};

enum class BoxShape : quint8 { Rectangle = 0, Ellipse = 1 };

// A rectangle or an ellipse: a border (none when its width is 0 or its colour
// transparent) centred on the rectangle's edge, and a fill (none when
// transparent).
struct BoxItem
{
    QRectF rect;               // mm
    double borderWidth = 0.2;  // mm
    QRgb borderColor = 0xff000000;
    QRgb fillColor = 0x00000000;
    BoxShape shape = BoxShape::Rectangle;

    friend bool operator==(const BoxItem &, const BoxItem &) = default;
};

// A picture stretched over its rectangle, kept as the PNG bytes it came as.
struct ImageItem
{
    QRectF rect;               // mm
    QByteArray png;

    friend bool operator==(const ImageItem &, const ImageItem &) = default;
};

using PageItem = std::variant<TextRun, LineItem, BoxItem, ImageItem>;

class ReportPage
{
public:
    static constexpr double A4Width = 210.0;
    static constexpr double A4Height = 297.0;

    // An A4 portrait page.
    ReportPage() = default;
    // `paperSize` is the sheet as it lies in portrait (210 x 297 for A4).
    explicit ReportPage(QSizeF paperSize, PageOrientation orientation = PageOrientation::Portrait);

    QSizeF paperSize() const { return m_paperSize; }
    void setPaperSize(QSizeF size) { m_paperSize = size; }
    PageOrientation orientation() const { return m_orientation; }
    void setOrientation(PageOrientation orientation) { m_orientation = orientation; }
    bool isLandscape() const { return m_orientation == PageOrientation::Landscape; }
    // The page as it is seen: paper size with width and height swapped for
    // landscape. Item coordinates are in this frame.
    QSizeF size() const;

    const QList<PageItem> &items() const { return m_items; }
    qsizetype itemCount() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void reserve(qsizetype count) { m_items.reserve(count); }
    void clear() { m_items.clear(); }

    void add(PageItem item) { m_items.append(std::move(item)); }
    void addText(TextRun run) { m_items.append(std::move(run)); }
    void addLine(LineItem line) { m_items.append(std::move(line)); }
    void addBox(BoxItem box) { m_items.append(std::move(box)); }
    void addImage(ImageItem image) { m_items.append(std::move(image)); }

    // Shorthands for the common cases.
    void addText(const QString &text, const ReportFont &font, const QRectF &box,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, QRgb color = 0xff000000);
    void addLine(QPointF from, QPointF to, double width = 0.2, QRgb color = 0xff000000,
                 LineStyle style = LineStyle::Solid);

    friend bool operator==(const ReportPage &, const ReportPage &) = default;

private:
    QSizeF m_paperSize{A4Width, A4Height};
    PageOrientation m_orientation = PageOrientation::Portrait;
    QList<PageItem> m_items;
};
