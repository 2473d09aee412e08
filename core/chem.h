/*
 * Holds one payment kind and visits its number and name in the order in which table() lists the
 * columns.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/tabledef.h"

// A payment kind.
struct Chem
{
    // Indexes into table().keys.
    enum Key { BY_NUMBER, BY_NAME };

    quint16 NUMBER = 0;
    QString NAME;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.NAME);
    }

    bool operator==(const Chem &) const = default;
};
