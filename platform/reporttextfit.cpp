#include "platform/reporttextfit.h"

#include <memory>

#include <QFontMetricsF>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

// Faces are measured at ten times their size, where hinting no longer
// rounds the advances, so the widths hold at any resolution.
constexpr double MeasureScale = 10.0;
// What a line may lack of the box's width: room for the rounding of the
// glyph positions on a device.
constexpr double WidthSlackMm = 0.15;
constexpr double SizeStep = 0.5;

const QFontMetricsF &metricsFor(const ReportFont &f)
{
    // A form uses a few faces and sizes; keep their metrics per thread.
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> metrics;
    const QString key = ReportFonts::faceFor(f.family) + u'/' + QString::number(f.pointSize)
        + (f.bold ? u"b"_s : QString()) + (f.italic ? u"i"_s : QString());
    std::shared_ptr<QFontMetricsF> &m = metrics[key];
    if (!m)
        m = std::make_shared<QFontMetricsF>(ReportFonts::font(f, MeasureScale));
    return *m;
}

double toMm(const QFontMetricsF &m, double pixels)
{
    return pixels / MeasureScale / m.fontDpi() * 25.4;
}

// Breaks one paragraph (no line breaks inside) into lines.
void wrapParagraph(const QString &paragraph, const ReportFont &font, double width, QStringList &lines)
{
    const QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        lines.append(QString());
        return;
    }
    QString line;
    for (QString word : words) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (ReportTextFit::widthMm(joined, font) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines.append(line);
        line.clear();
        // A word wider than the whole box is broken where the width ends.
        while (ReportTextFit::widthMm(word, font) > width && word.size() > 1) {
            qsizetype n = 1;
            while (n < word.size() && ReportTextFit::widthMm(word.left(n + 1), font) <= width)
                ++n;
            lines.append(word.left(n));
            word.remove(0, n);
        }
        line = word;
    }
    lines.append(line);
}

} // namespace

namespace ReportTextFit {

double widthMm(const QString &text, const ReportFont &font)
{
    const QFontMetricsF &m = metricsFor(font);
    return toMm(m, m.horizontalAdvance(text));
}

double lineSpacingMm(const ReportFont &font)
{
    const QFontMetricsF &m = metricsFor(font);
    return toMm(m, m.lineSpacing());
}

QStringList wrap(const QString &text, const ReportFont &font, double width)
{
    QString normalised = text;
    normalised.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\t', u' ');
    const double usable = width - WidthSlackMm;
    QStringList lines;
    for (const QString &paragraph : normalised.split(u'\n'))
        wrapParagraph(paragraph, font, usable, lines);
    // Blank lines at the end hold nothing.
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ReportFont fitLine(const QString &text, ReportFont font, double width, double minSize)
{
    // No glyph of the report faces is wider than its size: short texts fit
    // as they are, unmeasured.
    if (double(text.size()) * font.pointSize * 25.4 / 72.0 <= width)
        return font;
    while (font.pointSize > minSize && widthMm(text, font) > width)
        font.pointSize -= SizeStep;
    return font;
}

Fitted fitBox(const QString &text, ReportFont font, QSizeF box, double minSize)
{
    Fitted fitted;
    for (;;) {
        const QStringList lines = wrap(text, font, box.width());
        const qsizetype room = qMax<qsizetype>(1, qsizetype(box.height() / lineSpacingMm(font)));
        if (lines.size() <= room) {
            fitted.font = font;
            fitted.text = lines.join(u'\n');
            return fitted;
        }
        if (font.pointSize - SizeStep < minSize) {
            // Lines end after a whole word, so keeping the first lines cuts
            // the text after the last whole word that fits.
            fitted.font = font;
            fitted.text = lines.first(room).join(u'\n');
            fitted.cut = true;
            return fitted;
        }
        font.pointSize -= SizeStep;
    }
}

} // namespace ReportTextFit
