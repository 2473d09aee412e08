/*
 * Holds one budget code record, with fields() as the single list through which generic code reads
 * or fills it.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A budget classification code.
struct CodKBK
{
    // Indexes into table().keys.
    enum Key { BYNUMBER, BYMARK, BYGRUPPA };

    // The primary key is this text, with no automatic numbering in the descriptor, so whoever adds
    // a record supplies it.
    QString NUMBER;
    QString NAME;
    QString REMARK;
    quint8 MARK = 0;
    qint32 GRUPPA = 0;
    quint8 ZB1 = 0;
    quint8 ZB2 = 0;
    quint8 ZB3 = 0;
    quint8 ZB4 = 0;
    qint32 ZL1 = 0;
    qint32 ZL2 = 0;
    qint32 ZL3 = 0;
    qint32 ZL4 = 0;
    double ZR1 = 0.0;
    double ZR2 = 0.0;
    QString ZS1;
    QString ZS2;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        // The order matches .fields in the descriptor, NUMBER at 0 to ZS2 at 16; a new member
        // needs the same place in both.
        v(self.NUMBER);
        v(self.NAME);
        v(self.REMARK);
        v(self.MARK);
        v(self.GRUPPA);
        v(self.ZB1);
        v(self.ZB2);
        v(self.ZB3);
        v(self.ZB4);
        v(self.ZL1);
        v(self.ZL2);
        v(self.ZL3);
        v(self.ZL4);
        v(self.ZR1);
        v(self.ZR2);
        v(self.ZS1);
        v(self.ZS2);
    }

    bool operator==(const CodKBK &) const = default;
};
