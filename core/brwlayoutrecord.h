#pragma once

#include <QString>
#include <QtGlobal>

// The fields a list layout has both in the program's cache (BrwMem) and in
// the saved layouts (BrwSet), in their stored order. Each of the two tables
// declares its own field sizes; a record struct adds what only it has.
struct BrwLayoutRecord
{
    // Positions of the shared fields in both tables' fields, for key parts.
    enum Field {
        F_IDBROWSE,
        F_DEFFORMAT,
        F_CURFORMAT,
        F_FSETUP,
        F_GRIDCOLOR,
        F_BARCOLOR,
        F_HLINE,
        F_FONTSIZE,
        F_FONTCOD,
        F_WHEELSCROLL,
        F_ZB1,
        F_ZB2,
        F_ZL1,
        F_ZL2,
    };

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

    // Visits the shared fields in their order (the first fields of both tables).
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

    bool operator==(const BrwLayoutRecord &) const = default;
};
