/*
 * Translates between marker numbers, 0xBBGGRR integers and QColor. Table is indexed by marker
 * minus one, so the order of its entries is the numbering itself and must not change.
 */
#include "platform/markercolor.h"

namespace Markers {

namespace {

constexpr int Table[Count] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x0080FF, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xE0E0E0,
    0xC0C0FF, 0x8080FF, 0xB5E4FF, 0x80C0FF, 0x8CB4D2, 0xC0FFFF, 0x80FFFF, 0xC0FFC0, 0x80FF80,
    0x9AFA00, 0xFFFFC0, 0xEBCE87, 0xFFBF00, 0xFFC0C0, 0xFFA776, 0xFFC0FF, 0xFF80FF,
};

} // namespace

int MarkerColor(int value, int mode)
{
    if (mode == 1)
        return value >= 1 && value <= Count ? Table[value - 1] : NoColor;
    if (mode == 2) {
        for (int i = 0; i < Count; ++i)
            if (Table[i] == value)
                return i + 1;
        return 0;
    }
    return 0;
}

QColor toQColor(int bgr)
{
    // Every negative value counts as no colour.
    if (bgr < 0)
        return {};
    // Red is the low byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int fromQColor(const QColor &color)
{
    if (!color.isValid())
        return NoColor;
    // The alpha channel is dropped.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace Markers
