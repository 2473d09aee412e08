/*
 * Describes one table twice for the generic table code: as a static definition, and as a walk over
 * the record's members in that definition's field order.
 */
#pragma once

#include <QString>

#include "platform/table.h"

// A record that the storage driver writes and the tests read back.
struct DriverEntry
{
    qint32 NUMBER = 0;
    QString TITLE;
    static const TableDef &table()
    {
        static const TableDef def{
            .label = "DriverEntry",
            .prefix = "DRV",
            .file = "driver.dat",
            .innerName = "DriverEntries",
            .fields = {{"NUMBER", FieldType::Int32}, {"TITLE", FieldType::Text, 100}},
            .keys = {{.name = "BY_NUMBER", .parts = {{0}}, .primary = true, .unique = true, .autoNumber = 1, .description = ""}},
        };
        return def;
    }
    // Self is deduced, so one body serves both const and mutable records.
    template <class Self, class V>
    static void fields(Self &self, V &&v)
    {
        v(self.NUMBER);
        v(self.TITLE);
    }
};
