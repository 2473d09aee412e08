#pragma once

#include "core/reportoutputsettings.h"
#include "platform/reportpage.h"

// The report font: the typeface and colour the user chose for all reports
// (or for this one in the output dialog), with the line thickness step of
// the current setting variant.
namespace ReportFontSettings {
inline constexpr char DefaultFontName[] = "Times New Roman";
// The registry values FontName and FontColor, with their defaults for
// absent or empty values.
QString fontName();
qint32 fontColor();
void store(const QString &fontName, qint32 fontColor);
} // namespace ReportFontSettings

// The line width in millimetres for a thickness step: 1..5 give 5, 7, 10,
// 15 and 20 thousandths of an inch (0.127, 0.178, 0.254, 0.381 and
// 0.508 mm); any other step gives a negative value (keep the design).
double reportLineWidthMm(int lineStep);

// Gives every text run of the page the report typeface and colour (size and
// style stay as designed), and lines and box borders the colour and the
// thickness of the step. Pictures and box fills stay. Nothing happens when
// ESET.FONTNAME is empty.
void ApplyReportFont(const ReportOutputSettings &eset, ReportPage &page);
