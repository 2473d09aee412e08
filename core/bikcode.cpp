/*
 * Describes the BIKCode record to the table layer: a table inside vesk.dat with four unique keys,
 * the first of them primary. Key parts refer to columns by their position in the enum, which has
 * to match both the field list here and the visiting order of BIKCode::fields().
 */
#include "core/bikcode.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // The numbering starts at 0 and has to follow the field list: F_TOWN is 4, the fifth entry. An
    // entry put in the middle of one list alone would silently move later key parts to other
    // columns.
    F_NEWNUM,
    F_KSNP,
    F_NAMEP,
    F_TELEF,
    F_TOWN,
    F_DT_IZM,
    F_ADR,
    F_RKC,
    F_PTTYPE,
    F_SRVCS,
    F_DATEIN,
    F_REGN,
    F_SWIFT,
    F_ZB1,
    F_ZB2,
    F_ZL1,
    F_ZL2,
    F_ZS1,
};

} // namespace

// BY_KS, BY_TOWN and BY_NAME end in NEWNUM. That second part keeps them unique when several
// records share the first one, such as two banks with the same TOWN.
const TableDef &BIKCode::table()
{
    static const TableDef def{
        .label = "BIKCode",
        .prefix = "BIK",
        .file = "vesk.dat",
        .innerName = "BIKCode4",
        .fields = {
            {"NEWNUM", FieldType::Text, 9},
            {"KSNP", FieldType::Text, 20},
            {"NAMEP", FieldType::Text, 120},
            {"TELEF", FieldType::Text, 40},
            {"TOWN", FieldType::Int32},
            {"DT_IZM", FieldType::Int32},
            {"ADR", FieldType::Text, 120},
            {"RKC", FieldType::Text, 9},
            {"PTTYPE", FieldType::UInt8},
            {"SRVCS", FieldType::UInt8},
            {"DATEIN", FieldType::Int32},
            {"REGN", FieldType::Int32},
            {"SWIFT", FieldType::Text, 20},
            {"ZB1", FieldType::UInt8},
            {"ZB2", FieldType::UInt8},
            {"ZL1", FieldType::Int32},
            {"ZL2", FieldType::Int32},
            {"ZS1", FieldType::Text, 40},
        },
        .keys = {
            {.name = "BY_BIK",
             .parts = {{F_NEWNUM}},
             .primary = true,
             .unique = true,
             .description = "По БИК"},
            {.name = "BY_KS",
             .parts = {{F_KSNP}, {F_NEWNUM}},
             .unique = true,
             .description = "По корсчету"},
            {.name = "BY_TOWN",
             .parts = {{F_TOWN}, {F_NEWNUM}},
             .unique = true,
             .description = "По городу"},
            {.name = "BY_NAME",
             .parts = {{F_NAMEP}, {F_NEWNUM}},
             .unique = true,
             .description = "По наименованию банка"},
        },
    };
    return def;
}
