/*
 * Describes the BIKTown record to the table layer: a number and a name, each with a unique key,
 * kept in vesk.dat.
 */
#include "core/biktown.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    F_NUMBER,
    F_NAME,
};

} // namespace

const TableDef &BIKTown::table()
{
    // Made once, on the first call. The key order has to match BIKTown::Key, whose values are
    // indexes into this list.
    static const TableDef def{
        .label = "BIKTown",
        .prefix = "BTO",
        .file = "vesk.dat",
        .innerName = "BIKTown2",
        .fields = {
            {"NUMBER", FieldType::Int32},
            {"NAME", FieldType::Text, 25},
        },
        .keys = {
            {.name = "BYNUMBER",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .optional = true,
             .description = "По уникальному №"},
            {.name = "BY_NAME",
             .parts = {{F_NAME}},
             .unique = true,
             .description = "По наименованию города"},
        },
    };
    return def;
}
