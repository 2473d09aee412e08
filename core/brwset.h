#pragma once

#include <QString>

#include "core/brwlayoutrecord.h"
#include "platform/tabledef.h"

// A saved list layout; its file (lf.dat) is placed at run time.
struct BrwSet : BrwLayoutRecord
{
    // Indexes into table().keys.
    enum Key { BYID };

    double ZR1 = 0.0;
    QString ZS1;

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        BrwLayoutRecord::fields(self, v);
        v(self.ZR1);
        v(self.ZS1);
    }

    bool operator==(const BrwSet &) const = default;
};
