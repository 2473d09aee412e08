#include "counterparties/reporttextheight.h"

#include <unordered_map>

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
    // Reports measure the same texts over and over (a recipient's name on
    // every row, the dates of a period): the heights measured are kept, a
    // bounded number per thread.
    struct Key
    {
        QString text;
        QString family;
        double points;
        double width;
        bool bold;
        bool italic;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const
        {
            return qHashMulti(0, k.text, k.family, k.points, k.width, k.bold, k.italic);
        }
    };
    thread_local std::unordered_map<Key, double, KeyHash> measured;
    Key key{text, font.family, font.pointSize, widthMm, font.bold, font.italic};
    if (auto it = measured.find(key); it != measured.end())
        return it->second;
    if (measured.size() >= 4096)
        measured.clear();
    const QFontMetricsF metrics(ReportFonts::font(font), &device);
    const double widthPx = widthMm / MmPerInch * MeasureDpi;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, widthPx, 1.0e7),
                                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    const double height = bounds.height() / MeasureDpi * MmPerInch;
    measured.emplace(std::move(key), height);
    return height;
}
