/*
 * Holds one Vid record in memory, next to the definition of its table.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A project.
struct Vid
{
    // Indexes into table().keys.
    enum Key { BY_NUMBER, BY_NAME };

    quint16 NUMBER = 0;
    QString NAME;
    quint32 DATE_S = 0;
    quint32 DATE_E = 0;
    QString REMARK;

    static const TableDef &table();

    // Self may be const or not, so one list serves reading and filling; it follows the order of
    // table().fields.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.NAME);
        v(self.DATE_S);
        v(self.DATE_E);
        v(self.REMARK);
    }

    bool operator==(const Vid &) const = default;
};
