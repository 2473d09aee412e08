/*
 * Builds the table definitions of two views of the client records. Clients::table() and
 * Clients2::table() each keep a static definition made by makeTableDef(), so fields, keys, file
 * and inner name are the same and only label and prefix differ. Keys refer to their columns
 * through the Field positions, which ties the enum to the order of the field list.
 */
#include "core/clients.h"

namespace {

// Positions of the fields in table().fields, for the key parts.
enum Field {
    // Each entry must stand at the same position as its column in .fields: F_PAY_1 is 3, and PAY_1
    // is the fourth column. Entries that no key uses still hold the count for those after them.
    F_NOMER,
    F_INN,
    F_KPP,
    // The only part of BY_NAME and the second part of BY_VID, BY_BLACKLIST and BY_HOME, so clients
    // with an equal first part are ordered by this text.
    F_PAY_1,
    F_BANK1,
    F_BANK2,
    F_COUNT1,
    F_COUNT2,
    F_COUNT3,
    F_COUNT4,
    F_BIK1,
    F_BIK2,
    F_BIK3,
    F_BIK4,
    F_ADRESS,
    F_MESSAGEX,
    // Leads BY_BLACKLIST, so records with the same value stand together in that key.
    F_BLACKLIS,
    F_PHONE_1,
    F_P_REM_1,
    F_PHONE_2,
    F_P_REM_2,
    F_HOME,
    F_CVID,
    F_NOSTAMP,
    F_NO2SEAL,
    F_FIZIK,
    F_ZB1,
    F_ZB2,
    F_ZB3,
    F_MARK,
    F_COLOR,
    F_ZL1,
    F_ZL2,
    F_ZL3,
    F_ZL4,
    F_ZL5,
    F_EMAIL,
    F_ZS2,
    F_ZS3,
    // BY_NAME does not use this column; that key is built on PAY_1.
    F_NAME,
    F_ZS5,
    F_ZD1,
    // A column added after this one shifts no position; one inserted earlier moves all that
    // follow, in the enum and in .fields alike.
    F_ZD2,
};

// A change to a field or key here reaches both views at once, which they need because they
// describe the same inner table.
TableDef makeTableDef(const char *label, const char *prefix)
{
    return TableDef{
        .label = label,
        .prefix = prefix,
        .file = "vesk.dat",
        .innerName = "Client2",
        .fields = {
            {"NOMER", FieldType::Int32},
            {"INN", FieldType::Text, 30},
            {"KPP", FieldType::Text, 30},
            {"PAY_1", FieldType::Text, 250},
            {"BANK1", FieldType::Text, 100},
            {"BANK2", FieldType::Text, 100},
            {"COUNT1", FieldType::Text, 20},
            {"COUNT2", FieldType::Text, 20},
            {"COUNT3", FieldType::Text, 20},
            {"COUNT4", FieldType::Text, 20},
            {"BIK1", FieldType::Text, 20},
            {"BIK2", FieldType::Text, 20},
            {"BIK3", FieldType::Text, 20},
            {"BIK4", FieldType::Text, 20},
            {"ADRESS", FieldType::Text, 100},
            {"MESSAGEX", FieldType::Text, 40},
            {"BLACKLIS", FieldType::UInt8},
            {"PHONE_1", FieldType::Text, 30},
            {"P_REM_1", FieldType::Text, 30},
            {"PHONE_2", FieldType::Text, 30},
            {"P_REM_2", FieldType::Text, 30},
            {"HOME", FieldType::UInt8},
            {"CVID", FieldType::Int32},
            {"NOSTAMP", FieldType::UInt8},
            {"NO2SEAL", FieldType::UInt8},
            {"FIZIK", FieldType::UInt8},
            {"ZB1", FieldType::UInt8},
            {"ZB2", FieldType::UInt8},
            {"ZB3", FieldType::UInt8},
            {"MARK", FieldType::UInt8},
            {"COLOR", FieldType::UInt8},
            {"ZL1", FieldType::Int32},
            {"ZL2", FieldType::Int32},
            {"ZL3", FieldType::Int32},
            {"ZL4", FieldType::Int32},
            {"ZL5", FieldType::Int32},
            {"EMAIL", FieldType::Text, 40},
            {"ZS2", FieldType::Text, 40},
            {"ZS3", FieldType::Text, 100},
            {"NAME", FieldType::Text, 20},
            {"ZS5", FieldType::Text, 20},
            {"ZD1", FieldType::Decimal, 13, 2},
            {"ZD2", FieldType::Decimal, 13, 2},
        },
        .keys = {
            {.name = "BY_NUMBER",
             .parts = {{F_NOMER}},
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
             .parts = {{F_PAY_1}},
             .description = "По наименованию"},
            {.name = "BY_VID",
             .parts = {{F_CVID}, {F_PAY_1}},
             .description = "По виду клиента"},
            {.name = "BY_BLACKLIST",
             .parts = {{F_BLACKLIS}, {F_PAY_1}},
             .description = "По  черному/рабочему списку"},
            {.name = "BY_HOME",
             .parts = {{F_HOME}, {F_PAY_1}},
             .description = "По своим реквизитам"},
        },
    };
}

} // namespace

const TableDef &Clients::table()
{
    // Made on the first call; the returned reference stays valid until the program ends.
    static const TableDef def = makeTableDef("Clients", "CLI");
    return def;
}

// Same inner table as Clients: the two views share their records and indexes.
const TableDef &Clients2::table()
{
    // A separate object from the one in Clients::table(), so the two views can be told apart by
    // label and prefix.
    static const TableDef def = makeTableDef("Clients2", "CL2");
    return def;
}
