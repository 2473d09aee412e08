#include "core/brwset.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    F_IDBROWSE,
    F_DEFFORMAT,
    F_CURFORMAT,
    F_FSETUP,
    F_GRIDCOLOR,
    F_BARCOLOR,
    F_HLINE,
    F_FONTSIZE,
    F_FONTCOD,
    F_WHEELSCROLL,
    F_ZB1,
    F_ZB2,
    F_ZL1,
    F_ZL2,
    F_ZR1,
    F_ZS1,
};

} // namespace

const TableDef &BrwSet::table()
{
    static const TableDef def{
        .label = "BrwSet",
        .prefix = "BRW",
        // The usual name; the full path is decided at start-up (the list-format
        // file may live outside the data folder) and given when the table is opened.
        .file = "lf.dat",
        .innerName = "BrwSet",
        .fields = {
            {"IDBROWSE", FieldType::CText, 21},
            {"DEFFORMAT", FieldType::CText, 2049},
            {"CURFORMAT", FieldType::CText, 2049},
            {"FSETUP", FieldType::UInt8},
            {"GRIDCOLOR", FieldType::UInt8},
            {"BARCOLOR", FieldType::UInt8},
            {"HLINE", FieldType::UInt8},
            {"FONTSIZE", FieldType::UInt8},
            {"FONTCOD", FieldType::UInt8},
            {"WHEELSCROLL", FieldType::UInt8},
            {"ZB1", FieldType::UInt8},
            {"ZB2", FieldType::UInt8},
            {"ZL1", FieldType::Int32},
            {"ZL2", FieldType::Int32},
            {"ZR1", FieldType::Real},
            {"ZS1", FieldType::CText, 41},
        },
        .keys = {
            {.name = "BYID",
             .parts = {{F_IDBROWSE}},
             .primary = true,
             .unique = true,
             .description = "По идентификатору списка"},
        },
    };
    return def;
}
