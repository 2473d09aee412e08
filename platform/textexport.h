#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/reportpage.h"
#include "platform/result.h"

// Report pages as plain text: every text run is put on a fixed character
// grid by its position on the page, the cell of a 10-point monospace face
// (6 pt wide, 12 pt high: 12 columns and 6 lines to the inch). Lines and box
// borders are drawn with "-", "|" and "/" "\" at the corners, filled boxes
// with the shade blocks "█▓▒░" by their darkness; pictures are left out.
// Texts take precedence over lines, lines over shading; a text that would
// run into an earlier one on its line moves right so that nothing is lost.
// Pages follow each other in one file, each after the first beginning with
// a form feed. The file is UTF-8 with LF line ends.
namespace TextExport {

constexpr double ColumnMm = 6.0 * 25.4 / 72.0;
constexpr double LineMm = 12.0 * 25.4 / 72.0;

// The lines of one page, without trailing blanks and trailing empty lines.
QStringList pageLines(const ReportPage &page);
QString toText(const QList<ReportPage> &pages);

// Written whole or not at all.
Result<void> write(const QString &fileName, const QList<ReportPage> &pages);
Result<void> writeFiles(const QString &fileName, const QStringList &pageFiles);

} // namespace TextExport
