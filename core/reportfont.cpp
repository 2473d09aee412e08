/*
 * Reads and stores the chosen report typeface and colour, and restyles a finished page with them.
 * Restyling builds a second page item by item and then replaces the original, taking its values
 * from the output settings passed in and not from the stored ones.
 */
#include "core/reportfont.h"

#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace {
Setting<QString> fontNameSetting()
{
    return Setting<QString>{u"FontName"_s, QString()};
}
Setting<int> fontColorSetting()
{
    return Setting<int>{u"FontColor"_s, 0};
}
} // namespace

QString ReportFontSettings::fontName()
{
    // A stored name of blanks only counts as absent and gives the default too.
    const QString name = fontNameSetting().value().trimmed();
    return name.isEmpty() ? QString::fromLatin1(DefaultFontName) : name;
}

qint32 ReportFontSettings::fontColor()
{
    return fontColorSetting().value();
}

void ReportFontSettings::store(const QString &fontName, qint32 fontColor)
{
    fontNameSetting().setValue(fontName.trimmed().left(ReportOutputSettings::FontNameLength));
    fontColorSetting().setValue(int(fontColor));
}

double reportLineWidthMm(int lineStep)
{
    static constexpr int thousandths[] = {5, 7, 10, 15, 20};
    // The bounds check also protects the table index below; callers test the result with width >
    // 0.
    if (lineStep < 1 || lineStep > 5)
        return -1.0;
    return thousandths[lineStep - 1] * 25.4 / 1000.0;
}

void ApplyReportFont(const ReportOutputSettings &eset, ReportPage &page)
{
    const QString family = eset.FONTNAME.trimmed();
    if (family.isEmpty())
        return;
    // The setting has red in its low byte, so it must be converted before use: 0x000000FF becomes
    // opaque red.
    const QRgb color = colorRefToRgb(eset.FONTCOLOR);
    const double width = reportLineWidthMm(eset.LINEW);

    ReportPage styled(page.paperSize(), page.orientation());
    styled.reserve(page.itemCount());
    // Items are copied in their original order, and each kind not handled below passes through
    // unchanged.
    for (const PageItem &item : page.items()) {
        if (const auto *text = std::get_if<TextRun>(&item)) {
            TextRun run = *text;
            run.font.family = family;
            run.color = color;
            styled.addText(std::move(run));
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            LineItem l = *line;
            l.color = color;
            if (width > 0)
                l.width = width;
            styled.addLine(l);
        } else if (const auto *box = std::get_if<BoxItem>(&item)) {
            BoxItem b = *box;
            // A box drawn without a border keeps having none.
            if (b.borderWidth > 0 && qAlpha(b.borderColor) != 0) {
                // Only the border changes; the rest of the box comes from the copy.
                b.borderColor = color;
                if (width > 0)
                    b.borderWidth = width;
            }
            styled.addBox(b);
        } else {
            styled.add(item);
        }
    }
    page = std::move(styled);
}
