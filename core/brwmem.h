#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A list layout cached for the running program (memory table, one for the process).
struct BrwMem
{
    // Indexes into table().keys.
    enum Key { BYID };

    QString IDBROWSE;
    QString DEFFORMAT;
    QString CURFORMAT;
    quint8 FSETUP = 0;
    quint8 GRIDCOLOR = 0;
    quint8 BARCOLOR = 0;
    quint8 HLINE = 0;
    quint8 FONTSIZE = 0;
    quint8 FONTCOD = 0;
    quint8 WHEELSCROLL = 0;
    quint8 ZB1 = 0;
    quint8 ZB2 = 0;
    qint32 ZL1 = 0;
    qint32 ZL2 = 0;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.IDBROWSE);
        v(self.DEFFORMAT);
        v(self.CURFORMAT);
        v(self.FSETUP);
        v(self.GRIDCOLOR);
        v(self.BARCOLOR);
        v(self.HLINE);
        v(self.FONTSIZE);
        v(self.FONTCOD);
        v(self.WHEELSCROLL);
        v(self.ZB1);
        v(self.ZB2);
        v(self.ZL1);
        v(self.ZL2);
    }

    bool operator==(const BrwMem &) const = default;
};
