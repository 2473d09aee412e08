/*
 * Builds the descriptor of the CodKBK table, kept in CdKBK.dat. Keys name their fields by position
 * and callers name keys by position, so three orders must agree: the Field enum with .fields,
 * .keys with CodKBK::Key, and .fields with CodKBK::fields().
 */
#include "core/codkbk.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // Counts from 0 in step with .fields: F_GRUPPA is 4, the fifth entry, GRUPPA. A field added to
    // one list only would shift the key parts onto other fields.
    F_NUMBER,
    F_NAME,
    F_REMARK,
    F_MARK,
    F_GRUPPA,
    F_ZB1,
    F_ZB2,
    F_ZB3,
    F_ZB4,
    F_ZL1,
    F_ZL2,
    F_ZL3,
    F_ZL4,
    F_ZR1,
    F_ZR2,
    F_ZS1,
    F_ZS2,
};

} // namespace

const TableDef &CodKBK::table()
{
    // Built on the first call and then kept, so its address can stand for the table in
    // DataDictionary.
    static const TableDef def{
        .label = "CodKBK",
        .prefix = "KBK",
        .file = "CdKBK.dat",
        .innerName = "CodKBK",
        .fields = {
            {"NUMBER", FieldType::Text, 40},
            {"NAME", FieldType::Text, 250},
            {"REMARK", FieldType::Text, 80},
            {"MARK", FieldType::UInt8},
            {"GRUPPA", FieldType::Int32},
            {"ZB1", FieldType::UInt8},
            {"ZB2", FieldType::UInt8},
            {"ZB3", FieldType::UInt8},
            {"ZB4", FieldType::UInt8},
            {"ZL1", FieldType::Int32},
            {"ZL2", FieldType::Int32},
            {"ZL3", FieldType::Int32},
            {"ZL4", FieldType::Int32},
            {"ZR1", FieldType::Real},
            {"ZR2", FieldType::Real},
            {"ZS1", FieldType::Text, 40},
            {"ZS2", FieldType::Text, 120},
        },
        .keys = {
            {.name = "BYNUMBER",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .description = "По уникальному №"},
            {.name = "BYMARK",
             .parts = {{F_MARK}, {F_NUMBER}},
             .description = "По отметке"},
            {.name = "BYGRUPPA",
             .parts = {{F_GRUPPA}, {F_NUMBER}},
             .unique = true,
             .description = "По группе"},
        },
    };
    return def;
}
