/*
 * Describes the BFormat record to the table layer: its columns with their types, two optional keys
 * and the flag for a memory table. Key parts name columns by position through the enum, and
 * BFormat::fields() visits the members in the same order, so the enum, the field list and that
 * visitor have to change together.
 */
#include "core/bformat.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // Counting starts at 0, so F_COUNT is 1 and means the second entry of the field list. A field
    // added to only one of the two lists would make BYCOUNT sort by another column.
    F_COLNUMBER,
    F_COUNT,
    F_COLNAME,
    F_COLWIDTH,
    F_COLRESIZE,
    F_SAVWIDTH,
    F_GROUPNAME,
    F_BSCOLOR,
    F_BCOLOR,
    F_COLFORMAT,
    F_FIELDNO,
    F_GROUPNO,
    F_GROUPFORMAT,
    F_GROUPCOUNT,
    F_COLFIXED,
    F_HCOLOR,
    F_TSCOLOR,
    F_HIDEWIDTH,
};

} // namespace

const TableDef &BFormat::table()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program ends.
    static const TableDef def{
        .label = "BFormat",
        .prefix = "BFO",
        .file = "",
        .innerName = "BFORMAT",
        .fields = {
            {"COLNUMBER", FieldType::Int32},
            {"COUNT", FieldType::Int32},
            {"COLNAME", FieldType::Text, 40},
            {"COLWIDTH", FieldType::Int32},
            {"COLRESIZE", FieldType::UInt8},
            {"SAVWIDTH", FieldType::Int32},
            {"GROUPNAME", FieldType::Text, 40},
            {"BSCOLOR", FieldType::Int32},
            {"BCOLOR", FieldType::Int32},
            {"COLFORMAT", FieldType::CText, 256},
            {"FIELDNO", FieldType::Int32},
            {"GROUPNO", FieldType::Int32},
            {"GROUPFORMAT", FieldType::CText, 256},
            {"GROUPCOUNT", FieldType::Int32},
            {"COLFIXED", FieldType::UInt8},
            {"HCOLOR", FieldType::Int32},
            {"TSCOLOR", FieldType::Int32},
            {"HIDEWIDTH", FieldType::Int32},
        },
        .keys = {
            {.name = "BYNUMBER",
             .parts = {{F_COLNUMBER}},
             .noCase = false,
             .optional = true,
             .description = "По номеру"},
            {.name = "BYCOUNT",
             .parts = {{F_COUNT}},
             .optional = true,
             .description = "BFO:ByCount"},
        },
        .memory = true,
    };
    return def;
}
