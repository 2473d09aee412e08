/*
 * Holds one group record as plain data and offers its table description and a member walk to
 * generic table code.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A group of budget classification codes.
struct GrKBK
{
    // Indexes into table().keys.
    enum Key { BY_NUMBER, BY_NAME };

    qint32 NUMBER = 0;
    QString NAME;
    QString REMARK;
    quint8 ZB1 = 0;
    quint8 ZB2 = 0;
    quint8 ZB3 = 0;
    quint8 ZB4 = 0;
    qint32 ZL1 = 0;
    qint32 ZL2 = 0;
    qint32 ZL3 = 0;
    qint32 ZL4 = 0;
    QString ZS1;
    QString ZS2;
    QString ZS3;

    static const TableDef &table();

    // Visits the members in the order of the columns in table(); a member placed differently in
    // one of them would be paired with another column.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.NAME);
        v(self.REMARK);
        v(self.ZB1);
        v(self.ZB2);
        v(self.ZB3);
        v(self.ZB4);
        v(self.ZL1);
        v(self.ZL2);
        v(self.ZL3);
        v(self.ZL4);
        v(self.ZS1);
        v(self.ZS2);
        v(self.ZS3);
    }

    bool operator==(const GrKBK &) const = default;
};
