#include "core/brwset.h"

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
