/*
 * Holds one Remark row and lets generic code visit its columns in order through fields().
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A payment-purpose template.
struct Remark
{
    // Indexes into table().keys.
    enum Key { BY_NUMBER, BY_NAME };

    quint16 NUMBER = 0;
    QString NAME;
    QString REMARK;
    QString TYPE_INS;
    quint8 CALC = 0;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        // Same order as table().fields in the .cpp; a new column goes at the same place in both.
        v(self.NUMBER);
        v(self.NAME);
        v(self.REMARK);
        v(self.TYPE_INS);
        v(self.CALC);
    }

    bool operator==(const Remark &) const = default;
};
