/*
 * Describes the Vesk table as one constant definition: its file, its fields in order and its keys.
 * Keys refer to fields by position, and Vesk::Key in the header refers to keys by position, so the
 * order of both lists carries meaning. The struct's fields() visits its members in this same field
 * order.
 */
#include "core/vesk.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // Each value is the zero-based place of the field of that name in the list below: F_YEAR is 2
    // and F_NOMER is 3, so KEY_3 is built from the third and fourth fields. A field added, removed
    // or moved there needs the same change here, or the keys after that point would silently use
    // other columns.
    F_NUMBER,
    F_DATEX,
    F_YEAR,
    F_NOMER,
    F_PAY,
    F_POTREB,
    F_S1,
    F_USL_1,
    F_D_BANK,
    F_VID,
    F_CHEM_VID,
    F_PRINTKPP,
    F_QU1,
    F_SR1,
    F_ERASE_2,
    F_ERASE_3,
    F_KE,
    F_COLOR,
    F_STATUS,
    F_REMARK_1,
    F_B1,
    F_B2,
    F_SAKZEPT,
    F_ACTION,
    F_MARK,
    F_DOC_REM,
};

} // namespace

const TableDef &Vesk::table()
{
    // Built on the first call and only once, even if several threads make that call together;
    // later calls get the same object, so the returned reference stays good until the program's
    // static objects are destroyed. The keys must stay in the order of Vesk::Key, where BY_SUMMA
    // is 6, the last one.
    static const TableDef def{
        .label = "Vesk",
        .prefix = "VES",
        .file = "vesk.dat",
        .innerName = "Vesk1",
        .fields = {
            {"NUMBER", FieldType::Int32},
            {"DATEX", FieldType::Int32},
            {"YEAR", FieldType::Int32},
            {"NOMER", FieldType::Int32},
            // Payer: CL2:NOMER. The whole 32-bit counterparty number, so a counterparty numbered
            // 65536 or above is never linked as another one.
            {"PAY", FieldType::Int32},
            // Recipient: CLI:NOMER, 32 bits for the same reason as PAY.
            {"POTREB", FieldType::Int32},
            {"S1", FieldType::Decimal, 13, 2},
            {"USL_1", FieldType::Int32},
            {"D_BANK", FieldType::Int32},
            {"VID", FieldType::UInt16},
            {"CHEM_VID", FieldType::UInt16},
            {"PRINTKPP", FieldType::UInt8},
            {"QU1", FieldType::UInt8},
            {"SR1", FieldType::Int32},
            // Payment code (the UIN). A UIN has 20 or 25 digits, so the field holds 25 characters.
            {"ERASE_2", FieldType::Text, 25},
            {"ERASE_3", FieldType::UInt16},
            {"KE", FieldType::UInt8},
            {"COLOR", FieldType::UInt16},
            {"STATUS", FieldType::UInt8},
            {"REMARK_1", FieldType::Text, 1000},
            {"B1", FieldType::UInt8},
            {"B2", FieldType::UInt8},
            {"SAKZEPT", FieldType::UInt8},
            {"ACTION", FieldType::UInt8},
            {"MARK", FieldType::UInt16},
            {"DOC_REM", FieldType::Memo, 1000},
        },
        .keys = {
            {.name = "KEY_1",
             .parts = {{F_NUMBER}},
             .primary = true,
             .unique = true,
             .autoNumber = 1,
             .description = "Ves:KEY_1"},
            {.name = "KEY_3",
             .parts = {{F_YEAR}, {F_NOMER}},
             .optional = true,
             .autoNumber = 2,
             .description = "Ves:KEY_3"},
            {.name = "BY_DATE",
             .parts = {{F_DATEX}, {F_NOMER}},
             .optional = true,
             .description = "Ves:BY_DATE"},
            {.name = "BY_VID",
             .parts = {{F_VID}, {F_NOMER}, {F_DATEX}},
             .optional = true,
             .description = "По проекту"},
            {.name = "BY_POTREB",
             .parts = {{F_POTREB}, {F_DATEX}, {F_NOMER}},
             .optional = true,
             .description = "По получателю документа"},
            {.name = "BY_BANK",
             .parts = {{F_D_BANK}, {F_DATEX}, {F_NOMER}},
             .noCase = false,
             .optional = true,
             .description = "По прохождению банка"},
            {.name = "BY_SUMMA",
             .parts = {{F_S1}, {F_DATEX}, {F_NOMER}},
             .description = "По сумме документа"},
        },
    };
    return def;
}
