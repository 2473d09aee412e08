/*
 * Builds the definition of the Remark table on the first call of table() and hands out a reference
 * to that same object afterwards.
 */
#include "core/remark.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // The key parts below name their fields by these positions, so the order must match .fields:
    // F_NAME is 1, the place of NAME.
    F_NUMBER,
    F_NAME,
    F_REMARK,
    F_TYPE_INS,
    F_CALC,
};

} // namespace

const TableDef &Remark::table()
{
    static const TableDef def{
        .label = "Remark",
        .prefix = "REM",
        .file = "vesk.dat",
        .innerName = "Rema1",
        .fields = {
            {"NUMBER", FieldType::UInt16},
            {"NAME", FieldType::PText, 41},
            {"REMARK", FieldType::Text, 1000},
            {"TYPE_INS", FieldType::PText, 9},
            {"CALC", FieldType::UInt8},
        },
        .keys = {
            {.name = "BY_NUMBER",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .autoNumber = 1,
             .description = "Автонумерация"},
            {.name = "BY_NAME",
             .parts = {{F_NAME}},
             .description = "По наименованию"},
        },
    };
    return def;
}
