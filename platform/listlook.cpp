/*
 * Supplies the default look of a list for a window scale and repairs stored look values that are
 * out of range. validScale normalises the scale first, and the grid colour, row height and font
 * size defaults derive from its result. defaults gathers them into one ListLook, and clamp falls
 * back on that object wholesale or value by value.
 */
#include "platform/listlook.h"

using namespace Qt::Literals::StringLiterals;

int ListLook::validScale(int scale)
{
    return scale >= 8 && scale <= 16 ? scale : 11;
}

int ListLook::defaultGridColor(int scale)
{
    return validScale(scale) <= 10 ? 10 : 9;
}

int ListLook::defaultRowHeight(int scale)
{
    return validScale(scale) == 11 ? 9 : 10;
}

ListLook ListLook::defaults(int scale)
{
    ListLook l;
    l.fsetup = 0;
    l.gridColor = defaultGridColor(scale);
    l.barColor = 0;
    l.rowHeight = defaultRowHeight(scale);
    l.wheelStep = 40;
    l.fontSize = validScale(scale);
    l.fontCode = 1;
    return l;
}

void ListLook::clamp(int scale)
{
    const ListLook d = defaults(scale);
    // Any fsetup other than 1, not just 0, discards the stored values, and the assignment resets
    // fsetup to 0 as well.
    if (fsetup != 1) {
        *this = d;
        return;
    }
    // A value outside its range goes to the default, not to the nearest bound: at scale 11 a row
    // height of 50 becomes 9, not 40.
    auto keep = [](int &v, int lo, int hi, int def) {
        if (v < lo || v > hi)
            v = def;
    };
    keep(fontSize, MinFontSize, MaxFontSize, d.fontSize);
    keep(gridColor, 0, 35, d.gridColor);
    keep(rowHeight, MinRowHeight, MaxRowHeight, d.rowHeight);
    keep(barColor, 0, 35, d.barColor);
    keep(wheelStep, MinWheelStep, MaxWheelStep, d.wheelStep);
    keep(fontCode, 1, 5, d.fontCode);
}

ListLook ListLook::clamped(int scale) const
{
    ListLook l = *this;
    l.clamp(scale);
    return l;
}

QString ListLook::fontFamily(int code)
{
    switch (code) {
    case 1:
        return u"Segoe UI"_s;
    case 2:
        return u"Calibri"_s;
    case 3:
        return u"Tahoma"_s;
    case 4:
        return u"Verdana"_s;
    default:
        return u"Arial"_s;
    }
}

int ListLook::fontCodeOf(const QString &family)
{
    const QString f = family.trimmed().toUpper();
    if (f == u"CALIBRI")
        return 2;
    if (f == u"TAHOMA")
        return 3;
    if (f == u"VERDANA")
        return 4;
    if (f == u"ARIAL")
        return 5;
    return 1;
}

int ListLook::selectedTextColor(int barMarker)
{
    if (barMarker <= 0)
        return -1;
    return barMarker < 10 || barMarker == 14 ? 0xFFFFFF : 0x000000;
}
