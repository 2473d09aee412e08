#include "core/chem.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    F_NUMBER,
    F_NAME,
};

} // namespace

const TableDef &Chem::table()
{
    static const TableDef def{
        .label = "Chem",
        .prefix = "CHE",
        .file = "vesk.dat",
        .innerName = "Chem1",
        .fields = {
            {"NUMBER", FieldType::UInt16},
            {"NAME", FieldType::PText, 21},
        },
        .keys = {
            {.name = "BY_NUMBER",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .autoNumber = 1,
             .description = "Автонумерация",
             // Some records link to this number with no check on delete: a number
             // handed out once is never handed out again, or a deleted record's links
             // would silently point at its successor.
             .keepHighWater = true},
            {.name = "BY_NAME",
             .parts = {{F_NAME}},
             .description = "По наименованию"},
        },
    };
    return def;
}
