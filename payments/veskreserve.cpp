/*
 * Builds the table definition once, on first use; key parts are field positions, so BY_OWNER sorts
 * by field 1, OWNER, and then by field 0, NUMBER.
 */
#include "payments/veskreserve.h"

const TableDef &VeskReserve::table()
{
    static const TableDef def{
        .label = "VeskReserve",
        .prefix = "VRS",
        .file = "vesk.dat",
        .innerName = "VeskReserve",
        .fields = {
            {"NUMBER", FieldType::Int32},
            {"OWNER", FieldType::Text, 40},
        },
        .keys = {
            {.name = "BY_NUMBER", .parts = {{0}}, .primary = true, .unique = true, .description = "По номеру"},
            {.name = "BY_OWNER", .parts = {{1}, {0}}, .noCase = false, .description = "По сеансу"},
        },
    };
    return def;
}
