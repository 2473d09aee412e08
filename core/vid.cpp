#include "core/vid.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    F_NUMBER,
    F_NAME,
    F_DATE_S,
    F_DATE_E,
    F_REMARK,
};

} // namespace

const TableDef &Vid::table()
{
    static const TableDef def{
        .label = "Vid",
        .prefix = "VID",
        .file = "vesk.dat",
        .innerName = "Vids1",
        .fields = {
            {"NUMBER", FieldType::UInt16},
            {"NAME", FieldType::PText, 81},
            {"DATE_S", FieldType::UInt32},
            {"DATE_E", FieldType::UInt32},
            {"REMARK", FieldType::Memo, 1000},
        },
        .keys = {
            {.name = "BY_NUMBER",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .optional = true,
             .autoNumber = 1,
             .description = "По уникальному номеру",
             // Some records link to this number with no check on delete: a number
             // handed out once is never handed out again, or a deleted record's links
             // would silently point at its successor.
             .keepHighWater = true},
            {.name = "BY_NAME",
             .parts = {{F_NAME}},
             .description = "По наименованию вида"},
        },
    };
    return def;
}
