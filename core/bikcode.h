/*
 * Declares one bank record together with what the table layer needs to handle it: the table
 * description, a visitor over its members and a comparison.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A bank of the BIK directory.
struct BIKCode
{
    // Indexes into table().keys.
    enum Key { BY_BIK, BY_KS, BY_TOWN, BY_NAME };

    QString NEWNUM;
    QString KSNP;
    QString NAMEP;
    QString TELEF;
    qint32 TOWN = 0;
    qint32 DT_IZM = 0;
    QString ADR;
    QString RKC;
    quint8 PTTYPE = 0;
    quint8 SRVCS = 0;
    qint32 DATEIN = 0;
    qint32 REGN = 0;
    QString SWIFT;
    quint8 ZB1 = 0;
    quint8 ZB2 = 0;
    qint32 ZL1 = 0;
    qint32 ZL2 = 0;
    QString ZS1;

    static const TableDef &table();

    // The visiting order has to equal the field list in table(), because the members are handed
    // over without their names.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NEWNUM);
        v(self.KSNP);
        v(self.NAMEP);
        v(self.TELEF);
        v(self.TOWN);
        v(self.DT_IZM);
        v(self.ADR);
        v(self.RKC);
        v(self.PTTYPE);
        v(self.SRVCS);
        v(self.DATEIN);
        v(self.REGN);
        v(self.SWIFT);
        v(self.ZB1);
        v(self.ZB2);
        v(self.ZL1);
        v(self.ZL2);
        v(self.ZS1);
    }

    // Compares member by member, so a difference in one field is enough to make two records
    // unequal.
    bool operator==(const BIKCode &) const = default;
};
