/*
 * Holds one list column as a plain row, so that the layout editor can compare its present width
 * with an earlier one and put back the colours it paints over.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A column of the list whose layout is being edited (memory table, one per window).
struct BFormat
{
    // Indexes into table().keys.
    enum Key { BYNUMBER, BYCOUNT };

    qint32 COLNUMBER = 0;
    qint32 COUNT = 0;
    QString COLNAME;
    qint32 COLWIDTH = 0;
    quint8 COLRESIZE = 0;
    // The width to compare with: COLWIDTH above it counts as widened, below it as narrowed.
    qint32 SAVWIDTH = 0;
    QString GROUPNAME;
    qint32 BSCOLOR = 0;
    qint32 BCOLOR = 0;
    QString COLFORMAT;
    // Ties the row to its column when columns move and positions change.
    qint32 FIELDNO = 0;
    qint32 GROUPNO = 0;
    QString GROUPFORMAT;
    qint32 GROUPCOUNT = 0;
    quint8 COLFIXED = 0;
    qint32 HCOLOR = 0;
    qint32 TSCOLOR = 0;
    qint32 HIDEWIDTH = 0;

    static const TableDef &table();

    // Self may be const or not, so one visitor serves both reading and writing.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.COLNUMBER);
        v(self.COUNT);
        v(self.COLNAME);
        v(self.COLWIDTH);
        v(self.COLRESIZE);
        v(self.SAVWIDTH);
        v(self.GROUPNAME);
        v(self.BSCOLOR);
        v(self.BCOLOR);
        v(self.COLFORMAT);
        v(self.FIELDNO);
        v(self.GROUPNO);
        v(self.GROUPFORMAT);
        v(self.GROUPCOUNT);
        v(self.COLFIXED);
        v(self.HCOLOR);
        v(self.TSCOLOR);
        v(self.HIDEWIDTH);
    }

    bool operator==(const BFormat &) const = default;
};
