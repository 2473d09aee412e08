#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include "platform/reportfonts.h"

// Texts that must keep to a box of a printed form: measured in the face the
// report font is drawn in (ReportFonts), in millimetres, so a text laid out
// here lies inside its box on every device. Needs a QGuiApplication.
namespace ReportTextFit {

// The width of one line of text in millimetres.
double widthMm(const QString &text, const ReportFont &font);
// The distance from one line to the next in millimetres, as the renderer
// stacks the lines of a text run.
double lineSpacingMm(const ReportFont &font);

// The lines of a text broken at blanks to a width: CR LF, CR and LF start a
// new line, runs of blanks inside a line count as one, and a word wider than
// the box is broken where the width ends. Blank lines are kept.
QStringList wrap(const QString &text, const ReportFont &font, double widthMm);

// A single line that keeps to its width: the size goes down in half points,
// not below `minSize`, while the text is wider than the box.
ReportFont fitLine(const QString &text, ReportFont font, double widthMm, double minSize);

struct Fitted
{
    ReportFont font;
    QString text;       // the lines joined with "\n"
    bool cut = false;   // the smallest size could not hold it all
};

// A text that wraps in a box: the size goes down in half points, not below
// `minSize`, until every line lies inside the box. A text that even the
// smallest size cannot hold keeps the lines that fit, which end after the
// last whole word that fits.
Fitted fitBox(const QString &text, ReportFont font, QSizeF boxMm, double minSize);

} // namespace ReportTextFit
