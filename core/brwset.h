#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A saved list layout; its file (lf.dat) is placed at run time.
struct BrwSet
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
    double ZR1 = 0.0;
    QString ZS1;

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
        v(self.ZR1);
        v(self.ZS1);
    }

    bool operator==(const BrwSet &) const = default;
};
