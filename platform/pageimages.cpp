/*
 * Paints a report page onto a QImage or a QSvgGenerator through PageRenderer and hands back the
 * result or writes it to a file. The write functions build the complete bytes in memory first and
 * go to WholeFile only when that worked. A null image or an empty byte array is how the drawing
 * functions signal failure, and the write functions turn it into an Error.
 */
#include "platform/pageimages.h"

#include <cmath>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/pagerenderer.h"
#include "platform/wholefile.h"

namespace PageImages {

namespace {

constexpr double MmPerInch = 25.4;
// 254 dots per inch: one drawing unit is 0.1 mm, so the SVG gives the page
// size in millimetres exactly.
constexpr int SvgDpi = 254;

} // namespace

QImage toImage(const ReportPage &page, int dpi)
{
    if (dpi <= 0)
        return {};
    const QSizeF mm = page.size();
    // At 96 dpi a 210 x 297 mm page gives 793.7 x 1122.5, rounded to 794 x 1123; the lower bound
    // of 1 keeps a tiny page from giving a null image.
    const QSize pixels(qMax(1, int(std::lround(mm.width() / MmPerInch * dpi))),
                       qMax(1, int(std::lround(mm.height() / MmPerInch * dpi))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // PageRenderer takes its scale from the image's logical resolution, so this has to be set
    // before drawing: 96 dpi becomes 3780 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / MmPerInch * 1000.0));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PageRenderer().draw(painter, page);
    painter.end();
    return image;
}

Result<void> writePng(const ReportPage &page, const QString &fileName, int dpi)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!toImage(page, dpi).save(&buffer, "PNG"))
        return Error(0, 0, QStringLiteral("Не удалось построить изображение страницы %1").arg(fileName));
    return WholeFile::write(fileName, bytes);
}

QByteArray toSvg(const ReportPage &page, const QString &title)
{
    const QSizeF mm = page.size();
    // A 210 x 297 mm page becomes 2100 x 2970 units, matching the 10 units per mm the renderer
    // derives from 254 dpi.
    const QSize units(int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(SvgDpi);
    svg.setSize(units);
    svg.setViewBox(QRect(QPoint(0, 0), units));
    if (!title.isEmpty())
        svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg))
        return {};
    PageRenderer().draw(painter, page);
    painter.end();
    return bytes;
}

Result<void> writeSvg(const ReportPage &page, const QString &fileName, const QString &title)
{
    const QByteArray bytes = toSvg(page, title);
    if (bytes.isEmpty())
        return Error(0, 0, QStringLiteral("Не удалось построить изображение страницы %1").arg(fileName));
    return WholeFile::write(fileName, bytes);
}

} // namespace PageImages
