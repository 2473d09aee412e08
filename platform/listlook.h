#pragma once

#include <QString>

// The look values of a list that the user may change: font, row height, grid
// and selection-bar colours (as marker numbers) and the mouse-wheel step.
// Their defaults depend on the program's window scale (a font size 8..16,
// 11 = 100 %).
struct ListLook
{
    // 1: the values below are the user's; 0: the defaults apply.
    int fsetup = 0;
    int gridColor = 0;     // marker 0..35; 0 no grid colour
    int barColor = 0;      // marker 0..35; 0 the list's own selection colour
    int rowHeight = 0;     // 6..40 list units
    int wheelStep = 0;     // 1..255 (40 = three rows)
    int fontSize = 0;      // 8..40 points
    int fontCode = 0;      // 1..5

    static constexpr int MinFontSize = 8;
    static constexpr int MaxFontSize = 40;
    static constexpr int MinRowHeight = 6;
    static constexpr int MaxRowHeight = 40;
    static constexpr int MinWheelStep = 1;
    static constexpr int MaxWheelStep = 255;

    // The defaults at a scale (an invalid scale counts as 11); fsetup stays 0.
    static ListLook defaults(int scale);
    static int defaultGridColor(int scale);
    static int defaultRowHeight(int scale);

    // Each value outside its range takes its default; with fsetup 0 all of
    // them do.
    void clamp(int scale);
    ListLook clamped(int scale) const;

    // The family a font code names: 1 "Segoe UI", 2 "Calibri", 3 "Tahoma",
    // 4 "Verdana", any other "Arial" (the face drawn is the report fonts'
    // metric-compatible one).
    static QString fontFamily(int code);
    // The code of a family name, compared upper-cased: "CALIBRI" 2, "TAHOMA"
    // 3, "VERDANA" 4, "ARIAL" 5, any other 1.
    static int fontCodeOf(const QString &family);
    // The selected text colour that goes with a selection-bar marker:
    // white (0xFFFFFF) on the dark markers (1..9 and 14), black on the others;
    // -1 (the list's own) with no bar marker.
    static int selectedTextColor(int barMarker);

    // A program scale outside 8..16 counts as 11.
    static int validScale(int scale);

    bool operator==(const ListLook &) const = default;
};
