#pragma once

#include "core/brwlayoutrecord.h"
#include "platform/tabledef.h"

// A list layout cached for the running program (memory table, one for the process).
struct BrwMem : BrwLayoutRecord
{
    // Indexes into table().keys.
    enum Key { BYID };

    static const TableDef &table();

    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        BrwLayoutRecord::fields(self, v);
    }

    bool operator==(const BrwMem &) const = default;
};
