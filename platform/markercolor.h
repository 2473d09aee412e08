#pragma once

#include <QColor>

// Row markers: the numbers 1..35 that stand for the fixed colours with which
// rows, colour boxes and the grid and selection bar of lists are painted;
// 0 is no marker. Colours are 0xBBGGRR values (red in the low byte), -1 none.
namespace Markers {

inline constexpr int Count = 35;
inline constexpr int NoColor = -1;

// Mode 1: marker to colour (-1 outside 1..35). Mode 2: colour to marker (the
// colour 0 gives 1, a colour of the table its marker, any other 0). Any
// other mode gives 0.
int MarkerColor(int value, int mode);

// A 0xBBGGRR colour as a QColor; an invalid QColor for -1.
QColor toQColor(int bgr);
// A QColor as 0xBBGGRR; -1 for an invalid one.
int fromQColor(const QColor &color);

} // namespace Markers
