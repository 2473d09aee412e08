#include "counterparties/reporttextheight.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

namespace {
constexpr double MeasureDpi = 720.0;
constexpr double MmPerInch = 25.4;
constexpr double PointMm = MmPerInch / 72.0;
} // namespace

double wrappedTextHeight(const QString &text, const ReportFont &font, double widthMm)
{
    if (text.isEmpty())
        return 0.0;
    if (!qGuiApp)
        return (text.count(u'\n') + 1) * font.pointSize * PointMm * 1.15;
    // A device of a fixed resolution, so that the measure does not depend on
    // the screen.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = int(MeasureDpi / MmPerInch * 1000.0 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const QFontMetricsF metrics(ReportFonts::font(font), &device);
    const double widthPx = widthMm / MmPerInch * MeasureDpi;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, widthPx, 1.0e7),
                                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return bounds.height() / MeasureDpi * MmPerInch;
}
