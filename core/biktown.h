#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A town of the BIK directory.
struct BIKTown
{
    // Indexes into table().keys.
    enum Key { BYNUMBER, BY_NAME };

    qint32 NUMBER = 0;
    QString NAME;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.NAME);
    }

    bool operator==(const BIKTown &) const = default;
};
