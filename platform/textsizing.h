#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QFontMetrics;
class Picture;

// How wide texts and the values of display pictures are in a font, and the
// dialog units in which the windows and list columns are designed: a
// horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height. Windows and lists share these so a
// value is measured one way everywhere.
namespace TextSizing {

// The program font before any scaling: the font of 100 %. Taken the first
// time it is asked for, so ask before the program font is scaled.
QFont baseFont();

// Pixels per dialog unit in `font`.
double unitX(const QFont &font);
double unitY(const QFont &font);
// Whole pixels of a width in dialog units and back (0 stays 0, a positive
// value is at least 1).
int unitsToPixelsX(int units, const QFont &font);
int pixelsToUnitsX(int pixels, const QFont &font);

// The advance of the widest decimal digit.
int widestDigit(const QFontMetrics &fm);
// The advance of a text with every digit counted as the widest digit.
int advance(const QString &text, const QFontMetrics &fm);

// Whether the texts a picture makes have a width of their own: numbers,
// dates, times, patterns and short text codes (up to 20 characters: INN,
// KPP, BIK, accounts), whose widest text is all digits.
bool hasFixedWidth(const Picture &picture);
// Texts that between them are the widest a fixed-width picture makes (every
// month of a date style with month names, the negative form of a number);
// empty when the picture's width is not fixed.
QStringList pictureSamples(const Picture &picture);
// The advance of the widest of them, 0 when the width is not fixed.
int pictureAdvance(const Picture &picture, const QFontMetrics &fm);

} // namespace TextSizing
