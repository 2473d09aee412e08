/*
 * Builds the description of the GrKBK table: its file, its columns with their sizes, and its two
 * keys.
 */
#include "core/grkbk.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // These values index the field list in table(), so a column added, removed or moved there
    // needs the same change here, or the keys would point at other columns.
    F_NUMBER,
    F_NAME,
    F_REMARK,
    F_ZB1,
    F_ZB2,
    F_ZB3,
    F_ZB4,
    F_ZL1,
    F_ZL2,
    F_ZL3,
    F_ZL4,
    F_ZS1,
    F_ZS2,
    F_ZS3,
};

} // namespace

const TableDef &GrKBK::table()
{
    // Built once, on the first call, and shared by reference afterwards. BY_NAME ends with NUMBER,
    // so two groups may share a name and its entries still stay unique.
    static const TableDef def{
        .label = "GrKBK",
        .prefix = "GRK",
        .file = "GrKBK.dat",
        .innerName = "GrKBK",
        .fields = {
            {"NUMBER", FieldType::Int32},
            {"NAME", FieldType::Text, 120},
            {"REMARK", FieldType::Text, 120},
            {"ZB1", FieldType::UInt8},
            {"ZB2", FieldType::UInt8},
            {"ZB3", FieldType::UInt8},
            {"ZB4", FieldType::UInt8},
            {"ZL1", FieldType::Int32},
            {"ZL2", FieldType::Int32},
            {"ZL3", FieldType::Int32},
            {"ZL4", FieldType::Int32},
            {"ZS1", FieldType::Text, 40},
            {"ZS2", FieldType::Text, 40},
            {"ZS3", FieldType::Text, 120},
        },
        .keys = {
            {.name = "BY_NUMBER",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .optional = true,
             .description = "Автонумерация"},
            {.name = "BY_NAME",
             .parts = {{F_NAME}, {F_NUMBER}},
             .unique = true,
             .description = "По наименованию"},
        },
    };
    return def;
}
