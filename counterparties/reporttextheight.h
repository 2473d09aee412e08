#pragma once

#include <QString>

#include "platform/reportfonts.h"

// The height in millimetres that `text` takes when a page draws it in `font`
// in a box `widthMm` wide with word wrap: its lines ("\n") and the breaks at
// the width. 0 for an empty text. Needs a QGuiApplication for the font;
// without one the lines are counted and the width is not.
double wrappedTextHeight(const QString &text, const ReportFont &font, double widthMm);
