/*
 * Describes the group table, one of those sharing vesk.dat; its innerName, CVid1, differs from its
 * label and is what SQL such as that in tableHasRows must use.
 */
#include "core/cvid.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // Positions in .fields, counted from 0; the key parts below rely on them.
    F_NUMBER,
    F_NAME,
};

} // namespace

const TableDef &CVid::table()
{
    static const TableDef def{
        .label = "CVid",
        .prefix = "CVI",
        .file = "vesk.dat",
        .innerName = "CVid1",
        .fields = {
            {"NUMBER", FieldType::UInt16},
            {"NAME", FieldType::PText, 41},
        },
        .keys = {
            {.name = "BY_NUMBER",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .optional = true,
             .autoNumber = 1,
             .description = "По уникальному коду"},
            {.name = "BY_NAME",
             .parts = {{F_NAME}},
             .unique = true,
             .description = "По наименованию"},
        },
    };
    return def;
}
