#pragma once

#include <QString>

#include "core/brwgroup.h"
#include "platform/listformat.h"

class ListControl;

// The list layouts: every list window loads its list's layout when it opens,
// saves it when it closes and answers three keys with it. Layouts are cached
// for the running program in the memory table BrwFMem (one for the process)
// and kept between runs in lf.dat, which is read here at most once per list
// id and written only when the program closes (FlushListFormats).
//
// A saved layout is taken only while the list's design is the one it was
// saved for: its stored design text must equal the list's present design
// text (header tokens replaced, trailing blanks cut). A list whose design
// changed comes up in its new design with the default look values.
namespace BrwFormats {

enum Action { Load = 1, Save = 2, Design = 3, ZoomOut = 4, ZoomIn = 5 };

inline constexpr char ZoomHint[] = "[ CTRL + MINUS / PLUS / 0 ] - масштаб";

// The program's window scale (the setting AnyWinScale; 8..16, else 11).
int scale();

} // namespace BrwFormats

// Action 1 load, 2 save, 3 design layout (Ctrl+0), 4 zoom out, 5 zoom in
// (Ctrl with the keypad minus or plus). Any other action, or a group without
// a window, list id or list, does nothing.
void BrwFormat(int action, BrwGroup &group);

// Clamps the group's look values (writing them back) and applies them to the list.
void ApplyListLook(BrwGroup &group);
// Applies look values to a list without touching a group (the editor's preview).
void ApplyListLook(ListControl &list, ListLook look);

// Reads the list's layout from lf.dat (part of the load).
void LoadListFormat(BrwGroup &group);

// Zooms the list by one step, -1 or +1.
void ZoomListFormat(BrwGroup &group, int step);

// The standard look of a list: grid colour by the window scale, row height,
// background.
void SetBrowseLook(ListControl &list);

// The width rule of zooming: each column of width 1..600 that is not the
// marker column and not an "@p<pb" column changes by 5 × step when it is
// resizable, else by step; a change that would leave no width is skipped.
// The groups' widths follow. Marker and hidden columns stay.
void zoomColumnWidths(ListFormat &format, int step);

// The design layout again, keeping each column's picture, header and group
// header (by its field); with `keepHiddenAndColours` (Ctrl+0) hidden columns
// also stay hidden and header colours stay.
ListFormat designLayoutKeeping(const ListFormat &design, const ListFormat &present, bool keepHiddenAndColours = true);
