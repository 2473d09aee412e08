/*
 * Draws one synthetic list page through a templated sink, so that the report engine and a bare
 * painter receive identical content. emitPage works in millimetres and names fonts by their index
 * in Fonts. PageSink passes the calls on to a report page, while PainterSink scales them to device
 * units and paints at once. drawPdfDirectly prepares a PainterSink and calls emitPage once per
 * page, clearing the sink's remembered font each time.
 */
#pragma once

// The content of a typical list report page for the benchmarks: a title, a
// header row and a table of 45 rows by 6 columns with its rules (about 290
// texts and 55 lines), emitted into any sink with text, line and box calls.

#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "bench/benchsupport.h"
#include "platform/reportfonts.h"
#include "platform/reportpage.h"

namespace ReportBenchContent {

// With the header this makes 46 bands of 5.5 mm, from 20 to 273 mm, clear of the page number at
// 285. More rows would run into it.
constexpr int Rows = 45;
// Seven edges for six columns: column c lies between entries c and c + 1, so column 1 runs from 22
// to 62 mm and its text box is 38 wide.
inline const double ColumnX[] = {10, 22, 62, 112, 137, 167, 200};

// The position is the font number passed to the sinks: 0 for cells and page number, 1 for column
// captions, 2 for the title. PainterSink::fonts must have the same order and length.
inline const ReportFont Fonts[] = {
    {QStringLiteral("Arial"), 8},
    {QStringLiteral("Arial"), 8, true},
    {QStringLiteral("Times New Roman"), 12, true},
};

template <typename Sink>
void emitPage(int pageNo, Sink &sink)
{
    sink.text(QStringLiteral("Реестр платёжных поручений за период с 01.01.2026 по 31.12.2026"), 2,
              QRectF(10, 8, 190, 8), Qt::AlignHCenter | Qt::AlignTop);
    sink.text(QStringLiteral("Страница %1").arg(pageNo + 1), 0, QRectF(170, 285, 30, 5), Qt::AlignRight | Qt::AlignTop);
    // Static, so the captions are built on the first call and not once per page.
    static const QString headers[] = {QStringLiteral("№"), QStringLiteral("Получатель"), QStringLiteral("Назначение"),
                                      QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Статус")};
    const double top = 20, rowHeight = 5.5;
    for (int c = 0; c < 6; ++c)
        sink.text(headers[c], 1, QRectF(ColumnX[c] + 1, top + 1, ColumnX[c + 1] - ColumnX[c] - 2, 4),
                  Qt::AlignLeft | Qt::AlignTop);
    for (int r = 0; r < Rows; ++r) {
        // Row 0 starts one band below the header: 20 + 5.5 + 1 = 26.5 mm.
        const double y = top + (r + 1) * rowHeight + 1;
        // Row numbers carry on across pages: the first row of page index 1 is 46.
        const int n = pageNo * Rows + r + 1;
        sink.text(QString::number(n), 0, QRectF(ColumnX[0] + 1, y, 10, 4), Qt::AlignRight | Qt::AlignTop);
        sink.text(QStringLiteral("ООО \"Контрагент %1\"").arg(n % 997), 0, QRectF(ColumnX[1] + 1, y, 38, 4),
                  Qt::AlignLeft | Qt::AlignTop);
        sink.text(QStringLiteral("Оплата по счёту %1 от 12.03.2026").arg(n), 0, QRectF(ColumnX[2] + 1, y, 48, 4),
                  Qt::AlignLeft | Qt::AlignTop);
        sink.text(QStringLiteral("12.03.2026"), 0, QRectF(ColumnX[3] + 1, y, 23, 4), Qt::AlignLeft | Qt::AlignTop);
        // Varies the amounts without random data, so all runs print the same. Row 46 gives 46 *
        // 137 = 6302 and "6302,46"; the second part is padded to two digits, as in "685,05" for
        // row 5.
        sink.text(QStringLiteral("%1,%2").arg(n * 137 % 1000000).arg(n % 100, 2, 10, QChar(u'0')), 0,
                  QRectF(ColumnX[4] + 1, y, 28, 4), Qt::AlignRight | Qt::AlignTop);
        sink.text(n % 3 ? QStringLiteral("Проведено") : QStringLiteral("Черновик"), 0,
                  QRectF(ColumnX[5] + 1, y, 31, 4), Qt::AlignLeft | Qt::AlignTop);
    }
    // One rule more than there are bands, 47 in all, to close the table at the bottom.
    for (int r = 0; r <= Rows + 1; ++r)
        sink.line(QPointF(ColumnX[0], top + r * rowHeight), QPointF(ColumnX[6], top + r * rowHeight), 0.2);
    for (double x : ColumnX)
        sink.line(QPointF(x, top), QPointF(x, top + (Rows + 1) * rowHeight), 0.2);
    sink.box(QRectF(ColumnX[0], top, ColumnX[6] - ColumnX[0], rowHeight), 0xffe0e0e0);
}

// Into a report page, as a report of the program prints it.
struct PageSink
{
    // Borrowed, not owned; the page must outlive the sink.
    ReportPage &page;
    void text(const QString &s, int font, const QRectF &box, Qt::Alignment a) { page.addText(s, Fonts[font], box, a); }
    void line(QPointF a, QPointF b, double w) { page.addLine(a, b, w); }
    void box(const QRectF &r, QRgb fill) { page.addBox(BoxItem{r, 0, 0, fill}); }
};

// Straight onto a painter, as a hand-written report would: fonts made once,
// millimetres converted on the spot.
struct PainterSink
{
    QPainter &painter;
    // Device units per millimetre, the dots per inch divided by 25.4.
    double k;
    QFont fonts[3];
    // Index of the font last set on the painter, or -1 for none, which forces the next text to set
    // it.
    int current = -1;
    QRectF map(const QRectF &r) const { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); }
    void text(const QString &s, int font, const QRectF &box, Qt::Alignment a)
    {
        // Sets the font only on a change: a page goes through 2, 0, 1 and 0, so four calls serve
        // all its texts.
        if (font != current) {
            painter.setFont(fonts[font]);
            current = font;
        }
        // line and box leave other pens behind. After box the pen is NoPen, and the next page's
        // title would not show.
        painter.setPen(Qt::black);
        painter.drawText(map(box), int(a.toInt()) | Qt::TextDontClip, s);
    }
    void line(QPointF a, QPointF b, double w)
    {
        painter.setPen(QPen(Qt::black, w * k));
        painter.drawLine(a * k, b * k);
    }
    void box(const QRectF &r, QRgb fill)
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill));
        painter.drawRect(map(r));
        // Cleared so that the fill does not carry over to later shapes.
        painter.setBrush(Qt::NoBrush);
    }
};

// `pageCount` pages drawn straight into a PDF file through PainterSink.
inline void drawPdfDirectly(const QString &path, int pageCount)
{
    BenchSupport::drawPdfDirectly(path, [pageCount](QPdfWriter &writer, QPainter &painter) {
        PainterSink sink{painter, BenchSupport::DirectPdfDpi / 25.4, {}};
        for (int i = 0; i < 3; ++i)
            sink.fonts[i] = ReportFonts::font(Fonts[i]);
        for (int p = 0; p < pageCount; ++p) {
            // The document already has its first page when painting begins, so a new one is
            // started only between pages.
            if (p > 0)
                writer.newPage();
            sink.current = -1;
            emitPage(p, sink);
        }
    });
}

} // namespace ReportBenchContent
