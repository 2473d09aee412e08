/*
 * Describes the in-memory table of list layouts; its columns stand in the order in which
 * BrwLayoutRecord::fields() visits the members, so both pair up by position.
 */
#include "core/brwmem.h"

const TableDef &BrwMem::table()
{
    // Built on the first call and shared afterwards. F_IDBROWSE is a plain position, so reordering
    // .fields means changing BrwLayoutRecord's enum and fields() too.
    static const TableDef def{
        .label = "BrwMem",
        .prefix = "BXM",
        .file = "",
        .innerName = "BrwFMem",
        .fields = {
            {"IDBROWSE", FieldType::Text, 20},
            {"DEFFORMAT", FieldType::Text, 2048},
            {"CURFORMAT", FieldType::Text, 2048},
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
        },
        .keys = {
            {.name = "BYID",
             .parts = {{F_IDBROWSE}},
             .primary = true,
             .unique = true,
             .description = "По идентификатору списка"},
        },
        .memory = true,
    };
    return def;
}
