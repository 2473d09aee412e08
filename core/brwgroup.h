#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/listlook.h"

class ListControl;
class QObject;

// What a list window keeps of one of its lists for the list layouts: the
// window, the list id, the list control, the look values and the design
// layout text the window gave the list when its layout was loaded.
struct BrwGroup
{
    QObject *XWIN = nullptr;          // the window that holds the list; null: nothing is done
    QString XNAME;                    // the list id, up to 20 characters
    ListControl *XBROWSE = nullptr;   // the list control; null: nothing is done
    quint8 XFSETUP = 0;               // 1: the look values are the user's
    qint32 XGRIDCOLOR = 0;            // marker 0..35 of the grid lines
    qint32 XBARCOLOR = 0;             // marker 0..35 of the selection bar
    quint8 XHLINE = 0;                // row height
    quint8 XWHEELSCROLL = 0;          // mouse-wheel step
    quint8 XFONTSIZE = 0;
    quint8 XFONTCOD = 0;              // 1..5
    QString XDEFFORMAT;               // the design layout text, at most 2048 characters

    ListLook look() const
    {
        return ListLook{XFSETUP, XGRIDCOLOR, XBARCOLOR, XHLINE, XWHEELSCROLL, XFONTSIZE, XFONTCOD};
    }
    void setLook(const ListLook &l)
    {
        XFSETUP = quint8(l.fsetup);
        XGRIDCOLOR = l.gridColor;
        XBARCOLOR = l.barColor;
        XHLINE = quint8(l.rowHeight);
        XWHEELSCROLL = quint8(l.wheelStep);
        XFONTSIZE = quint8(l.fontSize);
        XFONTCOD = quint8(l.fontCode);
    }
};
