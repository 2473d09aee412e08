/*
 * Checks the data dictionary, the tables' description of themselves, against the C++ records and
 * against fixed expectations. Typed tests run over every record in the Records list: they test the
 * definition's own consistency, then walk the record's members through its fields() visitor and
 * compare them with the described fields by position. The plain tests pin down the table order,
 * key positions, key attributes, relations, file paths and owner passwords that other code looks
 * up by index or name. The data folder and the stored settings are shared by the process, so tests
 * that change them put them back.
 */
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <QDir>

#include <gtest/gtest.h>

#include "core/bformat.h"
#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/codkbk.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/drequest.h"
#include "core/grkbk.h"
#include "core/rarchive.h"
#include "core/remark.h"
#include "core/save.h"
#include "core/setup.h"
#include "core/vesk.h"
#include "core/vid.h"

namespace {

// What a member's C++ type can hold, as the storage layer reads it.
struct TypeCollector
{
    // One entry for each visited member, in visiting order. An entry is a set because a QString
    // member can stand for any of four field types, while the other member types allow just one.
    std::vector<std::set<FieldType>> types;
    // The overloads take non-const references, so a member binds only to its exact type. A record
    // member of a type without an overload, such as float, stops the build instead of being
    // converted silently.
    void operator()(quint8 &) { types.push_back({FieldType::UInt8}); }
    void operator()(quint16 &) { types.push_back({FieldType::UInt16}); }
    void operator()(quint32 &) { types.push_back({FieldType::UInt32}); }
    void operator()(qint16 &) { types.push_back({FieldType::Int16}); }
    void operator()(qint32 &) { types.push_back({FieldType::Int32}); }
    void operator()(double &) { types.push_back({FieldType::Real}); }
    // A qint64 member answers for Decimal and for no plain integer type, so a 64-bit member
    // described as Int32 fails the comparison.
    void operator()(qint64 &) { types.push_back({FieldType::Decimal}); }
    void operator()(QString &)
    {
        types.push_back({FieldType::Text, FieldType::CText, FieldType::PText, FieldType::Memo});
    }
    void operator()(QByteArray &) { types.push_back({FieldType::Blob}); }
};

// Characters a text field holds.
int capacity(const FieldDef &f)
{
    // CText and PText give up one position of their size: a size of 26 holds 25 characters,
    // whereas a Text field of size 26 holds 26.
    return (f.type == FieldType::CText || f.type == FieldType::PText) ? f.size - 1 : f.size;
}

// Holds no state. The typed tests reach a record's static table() and fields() through TypeParam,
// and a new record is covered only once it is added to Records.
template <class R>
class RecordTest : public ::testing::Test
{
};

using Records = ::testing::Types<Clients2, Chem, SetUp, Remark, Vid, CVid, Clients, BIKCode, BIKTown, DRequest,
                                 CodKBK, GrKBK, Save, BrwMem, RArchive, BFormat, BrwSet, Vesk>;
TYPED_TEST_SUITE(RecordTest, Records);

// Checks one definition on its own: names do not repeat, sizes make sense, keys refer to existing
// fields that can be indexed, and the place where the table is stored is unambiguous.
TYPED_TEST(RecordTest, TableDefIsWellFormed)
{
    const TableDef &def = TypeParam::table();
    SCOPED_TRACE(def.label);

    std::set<std::string> fieldNames;
    for (const FieldDef &f : def.fields) {
        SCOPED_TRACE(f.name);
        // insert() reports false in second when the name is already in the set, which is how a
        // repeated field shows up.
        EXPECT_TRUE(fieldNames.insert(f.name).second) << "duplicate field";
        EXPECT_EQ(std::strchr(f.name, ':'), nullptr) << "field names carry no prefix";
        switch (f.type) {
        case FieldType::Text:
        case FieldType::CText:
        case FieldType::PText:
        case FieldType::Memo:
            // Catches a CText or PText of size 1, whose capacity works out as 0.
            EXPECT_GT(capacity(f), 0);
            break;
        case FieldType::Decimal:
            // The comparison is strict: size 7 with 2 places passes, size 2 with 2 places fails.
            EXPECT_GT(f.size, f.places);
            break;
        default:
            break;
        }
    }

    std::set<std::string> keyNames;
    int primaries = 0;
    for (const KeyDef &k : def.keys) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(keyNames.insert(k.name).second) << "duplicate key";
        // Fatal, because the checks below index into the parts and a key without parts has nothing
        // to index.
        ASSERT_FALSE(k.parts.empty());
        for (const KeyPart &p : k.parts) {
            // Both bounds are asserted before the number is used as an index into def.fields; a
            // field number of -1 would otherwise read outside the list.
            ASSERT_GE(p.field, 0);
            ASSERT_LT(p.field, int(def.fields.size()));
            const FieldType t = def.fields[p.field].type;
            EXPECT_NE(t, FieldType::Memo) << "a memo is not indexed";
            EXPECT_NE(t, FieldType::Blob) << "a blob is not indexed";
        }
        // autoNumber counts components from 1, and 0 means that none is numbered. KEY_3 of Vesk
        // has 2, which selects parts[1] below.
        EXPECT_LE(k.autoNumber, int(k.parts.size()));
        if (k.autoNumber > 0) {
            const FieldType t = def.fields[k.parts[k.autoNumber - 1].field].type;
            EXPECT_TRUE(t != FieldType::Text && t != FieldType::CText && t != FieldType::PText && t != FieldType::Real)
                << "an auto-numbered component is an integer";
        }
        if (k.keepHighWater) {
            EXPECT_GT(k.autoNumber, 0) << "only a numbered key keeps its highest number";
        }
        // A primary key must be unique as well, and a table may have at most one. Having none is
        // accepted, as for Save, which has no keys.
        if (k.primary) {
            ++primaries;
            EXPECT_TRUE(k.unique);
        }
        EXPECT_NE(std::strlen(k.description), 0u);
    }
    EXPECT_LE(primaries, 1);
    // A table lives in memory, in a fixed file, or in a file named when it is opened.
    const bool fixedFile = std::strlen(def.file) != 0;
    if (def.memory) {
        EXPECT_FALSE(fixedFile);
    } else {
        EXPECT_TRUE(fixedFile || DataDictionary::fileNamedAtOpen(def));
    }
    EXPECT_NE(std::strlen(def.innerName), 0u);
}

// Ties the C++ record to its definition: the member visited at position i must have a type that
// can hold field i. Swapping two members of different types in fields(), or adding a column on one
// side only, fails here.
TYPED_TEST(RecordTest, FieldsVisitorMatchesTableDef)
{
    const TableDef &def = TypeParam::table();
    SCOPED_TRACE(def.label);
    TypeParam record;
    TypeCollector collector;
    TypeParam::fields(record, collector);
    // Fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(collector.types.size(), def.fields.size());
    for (size_t i = 0; i < def.fields.size(); ++i) {
        SCOPED_TRACE(def.fields[i].name);
        EXPECT_EQ(collector.types[i].count(def.fields[i].type), 1u);
    }
}

TYPED_TEST(RecordTest, VisitorReachesEveryMemberInOrder)
{
    // Write a distinct value through the visitor and read it back the same
    // way: two visits that touch the same member would lose a value.
    TypeParam record;
    // The counter gives each member its position as value. The largest table, Save, has 179
    // fields, so the values stay distinct even in a quint8; past 255 they would wrap, 257 becoming
    // 1 again.
    int n = 0;
    TypeParam::fields(record, [&n](auto &m) {
        using M = std::decay_t<decltype(m)>;
        ++n;
        if constexpr (std::is_same_v<M, QString>)
            m = QString::number(n);
        else if constexpr (std::is_same_v<M, QByteArray>)
            m = QByteArray::number(n);
        else
            m = M(n);
    });
    // Restarted so that the second visit expects the same number at the same position as the first
    // one wrote.
    n = 0;
    // Visiting through a const reference also proves that fields() accepts a read-only record.
    TypeParam::fields(std::as_const(record), [&n](const auto &m) {
        using M = std::decay_t<decltype(m)>;
        ++n;
        if constexpr (std::is_same_v<M, QString>)
            EXPECT_EQ(m, QString::number(n));
        else if constexpr (std::is_same_v<M, QByteArray>)
            EXPECT_EQ(m, QByteArray::number(n));
        else
            EXPECT_EQ(m, M(n));
    });
    // By now the members hold their test values, so equality and copying are tried on a filled
    // record and not on a default one.
    EXPECT_EQ(record, record);
    TypeParam other = record;
    EXPECT_EQ(other, record);
}

// Pins the order of the dictionary and the size of each table. Adding a field, a key or a table
// means changing the matching row here.
TEST(DataDictionary, TablesInDictionaryOrderWithTheirFieldCounts)
{
    struct Row {
        const char *label;
        const char *prefix;
        int fields;
        int keys;
    };
    // Memos and blobs count as fields (Vid 4 + REMARK, Vesk 25 + DOC_REM,
    // Save 167 + 12); RArchive has the password-hash column beside its 37.
    const Row rows[] = {
        {"Clients2", "CL2", 43, 5}, {"Chem", "CHE", 2, 2},      {"SetUp", "SET", 67, 2},
        {"Remark", "REM", 5, 2},    {"Vid", "VID", 5, 2},       {"CVid", "CVI", 2, 2},
        {"Clients", "CLI", 43, 5},  {"BIKCode", "BIK", 18, 4},  {"BIKTown", "BTO", 2, 2},
        {"DRequest", "DRE", 41, 5}, {"CodKBK", "KBK", 17, 3},   {"GrKBK", "GRK", 14, 2},
        {"Save", "SAV", 179, 0},    {"BrwMem", "BXM", 14, 1},   {"RArchive", "RAR", 38, 2},
        {"BFormat", "BFO", 18, 2},  {"BrwSet", "BRW", 16, 1},   {"Vesk", "VES", 26, 7},
    };
    const auto &tables = DataDictionary::tables();
    // Fatal, because the loop walks the dictionary and indexes rows with the same number.
    ASSERT_EQ(tables.size(), std::size(rows));
    for (size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_STREQ(tables[i]->label, rows[i].label);
        EXPECT_STREQ(tables[i]->prefix, rows[i].prefix);
        EXPECT_EQ(int(tables[i]->fields.size()), rows[i].fields);
        EXPECT_EQ(int(tables[i]->keys.size()), rows[i].keys);
        // Lookup by label has to return the very object in the list, not an equal copy, as the two
        // pointers are compared.
        EXPECT_EQ(DataDictionary::table(QString::fromLatin1(rows[i].label)), tables[i]);
    }
    EXPECT_EQ(DataDictionary::table(QStringLiteral("Nothing")), nullptr);
}

// The key enums are used directly as indexes into a table's keys, as in keys[Vesk::KEY_3]. This
// compares each listed enum value with the position found by key name, so reordering the keys
// without the enum fails here instead of silently selecting another key.
TEST(DataDictionary, KeyEnumsFollowTheKeyOrder)
{
    struct Row {
        // A reference, so a row points at the dictionary's own definition and does not copy it.
        const TableDef &def;
        int value;
        const char *name;
    };
    const Row rows[] = {
        {Vesk::table(), Vesk::KEY_1, "KEY_1"},          {Vesk::table(), Vesk::KEY_3, "KEY_3"},
        {Vesk::table(), Vesk::BY_DATE, "BY_DATE"},      {Vesk::table(), Vesk::BY_VID, "BY_VID"},
        {Vesk::table(), Vesk::BY_POTREB, "BY_POTREB"},  {Vesk::table(), Vesk::BY_BANK, "BY_BANK"},
        {Vesk::table(), Vesk::BY_SUMMA, "BY_SUMMA"},    {Clients::table(), Clients::BY_NUMBER, "BY_NUMBER"},
        {Clients::table(), Clients::BY_NAME, "BY_NAME"}, {Clients::table(), Clients::BY_VID, "BY_VID"},
        {Clients::table(), Clients::BY_BLACKLIST, "BY_BLACKLIST"}, {Clients::table(), Clients::BY_HOME, "BY_HOME"},
        {Clients2::table(), Clients2::BY_HOME, "BY_HOME"}, {Chem::table(), Chem::BY_NUMBER, "BY_NUMBER"},
        {Chem::table(), Chem::BY_NAME, "BY_NAME"},      {SetUp::table(), SetUp::BY_CURRENT, "BY_CURRENT"},
        {SetUp::table(), SetUp::BY_AUTO, "BY_AUTO"},    {Remark::table(), Remark::BY_NUMBER, "BY_NUMBER"},
        {Remark::table(), Remark::BY_NAME, "BY_NAME"},  {Vid::table(), Vid::BY_NUMBER, "BY_NUMBER"},
        {Vid::table(), Vid::BY_NAME, "BY_NAME"},        {CVid::table(), CVid::BY_NUMBER, "BY_NUMBER"},
        {CVid::table(), CVid::BY_NAME, "BY_NAME"},      {BIKCode::table(), BIKCode::BY_BIK, "BY_BIK"},
        {BIKCode::table(), BIKCode::BY_KS, "BY_KS"},    {BIKCode::table(), BIKCode::BY_TOWN, "BY_TOWN"},
        {BIKCode::table(), BIKCode::BY_NAME, "BY_NAME"}, {BIKTown::table(), BIKTown::BYNUMBER, "BYNUMBER"},
        {BIKTown::table(), BIKTown::BY_NAME, "BY_NAME"}, {DRequest::table(), DRequest::BY_DATE, "BY_DATE"},
        {DRequest::table(), DRequest::BY_TYPE, "BY_TYPE"}, {DRequest::table(), DRequest::BY_SELECT, "BY_SELECT"},
        {DRequest::table(), DRequest::BY_NUMBER, "BY_NUMBER"}, {DRequest::table(), DRequest::BYID, "BYID"},
        {CodKBK::table(), CodKBK::BYNUMBER, "BYNUMBER"}, {CodKBK::table(), CodKBK::BYMARK, "BYMARK"},
        {CodKBK::table(), CodKBK::BYGRUPPA, "BYGRUPPA"}, {GrKBK::table(), GrKBK::BY_NUMBER, "BY_NUMBER"},
        {GrKBK::table(), GrKBK::BY_NAME, "BY_NAME"},    {BrwMem::table(), BrwMem::BYID, "BYID"},
        {RArchive::table(), RArchive::BYNUMBER, "BYNUMBER"}, {RArchive::table(), RArchive::BYDATE, "BYDATE"},
        {BFormat::table(), BFormat::BYNUMBER, "BYNUMBER"}, {BFormat::table(), BFormat::BYCOUNT, "BYCOUNT"},
        {BrwSet::table(), BrwSet::BYID, "BYID"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.def.label) + "." + r.name);
        EXPECT_EQ(DataDictionary::keyIndex(r.def, r.name), r.value);
    }
    EXPECT_EQ(DataDictionary::keyDescription(Vesk::table(), Vesk::BY_POTREB), QStringLiteral("По получателю документа"));
    EXPECT_EQ(DataDictionary::keyDescription(Clients::table(), Clients::BY_BLACKLIST),
              QStringLiteral("По  черному/рабочему списку"));
    // Vesk has 7 keys, so 99 is out of range and must give an empty description.
    EXPECT_EQ(DataDictionary::keyDescription(Vesk::table(), 99), QString());
}

TEST(DataDictionary, KeyAttributesThatQueriesRelyOn)
{
    const KeyDef &key3 = Vesk::table().keys[Vesk::KEY_3];
    // The second component of the key is the numbered one; the first only groups the numbers.
    EXPECT_EQ(key3.autoNumber, 2);
    EXPECT_FALSE(key3.unique) << "a typed number may repeat within a year";
    EXPECT_TRUE(key3.optional);

    const KeyDef &byBank = Vesk::table().keys[Vesk::BY_BANK];
    EXPECT_TRUE(byBank.optional);
    EXPECT_FALSE(byBank.noCase);

    const KeyDef &current = SetUp::table().keys[SetUp::BY_CURRENT];
    ASSERT_EQ(current.parts.size(), 1u);
    // Descending order puts a variant with CURRENTX 1 ahead of those with 0, so reading the key
    // from its start meets the current variant first.
    EXPECT_TRUE(current.parts[0].descending);
    EXPECT_EQ(current.parts[0].field, DataDictionary::fieldIndex(SetUp::table(), "CURRENTX"));

    EXPECT_TRUE(CVid::table().keys[CVid::BY_NAME].unique);
    EXPECT_TRUE(CVid::table().keys[CVid::BY_NAME].noCase);
    EXPECT_EQ(GrKBK::table().keys[GrKBK::BY_NUMBER].autoNumber, 0) << "numbers come from the imported list";
}

TEST(DataDictionary, CorrectedFields)
{
    // Finds a field's type by name. A missing field is reported and answered with Blob, which
    // avoids indexing with -1 and also fails the Int32 comparisons below.
    auto type = [](const TableDef &def, const char *name) {
        const int i = DataDictionary::fieldIndex(def, name);
        EXPECT_GE(i, 0) << name;
        return i < 0 ? FieldType::Blob : def.fields[i].type;
    };
    // Counterparty links hold the whole counterparty number.
    EXPECT_EQ(type(Clients::table(), "NOMER"), FieldType::Int32);
    EXPECT_EQ(type(Vesk::table(), "PAY"), FieldType::Int32);
    EXPECT_EQ(type(Vesk::table(), "POTREB"), FieldType::Int32);
    EXPECT_EQ(type(SetUp::table(), "PAY_OUT_DEFAULT"), FieldType::Int32);

    // The payment code carries a UIN of 25 digits.
    const FieldDef &uin = Vesk::table().fields[DataDictionary::fieldIndex(Vesk::table(), "ERASE_2")];
    EXPECT_EQ(capacity(uin), 25);

    // The view password is kept as a hash.
    const int hash = DataDictionary::fieldIndex(RArchive::table(), "PAROLHASH");
    ASSERT_GE(hash, 0);
    EXPECT_EQ(RArchive::table().fields[hash].type, FieldType::Text);
    EXPECT_GE(RArchive::table().fields[hash].size, 128) << "a libsodium password-hash string";
    // The PAROL column must remain in the table beside the hash.
    EXPECT_GE(DataDictionary::fieldIndex(RArchive::table(), "PAROL"), 0);

    // Numbers linked without a restrict are never reused; document numbers are.
    EXPECT_TRUE(Clients::table().keys[Clients::BY_NUMBER].keepHighWater);
    EXPECT_TRUE(Clients2::table().keys[Clients2::BY_NUMBER].keepHighWater);
    EXPECT_TRUE(Chem::table().keys[Chem::BY_NUMBER].keepHighWater);
    EXPECT_TRUE(Vid::table().keys[Vid::BY_NUMBER].keepHighWater);
    EXPECT_FALSE(Vesk::table().keys[Vesk::KEY_1].keepHighWater);
    EXPECT_FALSE(Vesk::table().keys[Vesk::KEY_3].keepHighWater);
}

// Two separate definition objects describe one stored table: file and inner name agree, and fields
// and keys have the same names in the same order. A change to one definition therefore has to be
// made in the other too.
TEST(DataDictionary, ClientsAndClients2AreOneTable)
{
    const TableDef &a = Clients::table();
    const TableDef &b = Clients2::table();
    EXPECT_NE(&a, &b);
    EXPECT_STREQ(b.prefix, "CL2");
    EXPECT_STREQ(a.file, b.file);
    EXPECT_STREQ(a.innerName, "Client2");
    EXPECT_STREQ(b.innerName, "Client2");
    // Equal sizes are asserted first because the loop indexes both lists with a's count.
    ASSERT_EQ(a.fields.size(), b.fields.size());
    for (size_t i = 0; i < a.fields.size(); ++i)
        EXPECT_STREQ(a.fields[i].name, b.fields[i].name);
    ASSERT_EQ(a.keys.size(), b.keys.size());
    for (size_t i = 0; i < a.keys.size(); ++i)
        EXPECT_STREQ(a.keys[i].name, b.keys[i].name);
}

// Checks that each relation can be followed in both directions: from child to parent through the
// parent's primary key, and, where deletion is restricted, from parent to children through a key
// of the child.
TEST(DataDictionary, RelationsPointAtTheirLinkFields)
{
    const auto &rels = DataDictionary::relations();
    ASSERT_EQ(rels.size(), 8u);
    int restricted = 0;
    for (const RelationDef &r : rels) {
        SCOPED_TRACE(std::string(r.parent->label) + " -> " + r.child->label);
        ASSERT_GE(r.parentField, 0);
        ASSERT_GE(r.childField, 0);
        const KeyDef *primary = nullptr;
        for (const KeyDef &k : r.parent->keys)
            if (k.primary)
                primary = &k;
        // Fatal, as the next check dereferences the pointer; a parent without a primary key could
        // not be found from its children.
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->parts.front().field, r.parentField) << "a parent is found by its primary key";
        // Only a restricting relation has to name a child key, since only there must a delete look
        // for existing children. The link must be the first component, because an index can be
        // searched by its leading part alone.
        if (r.restrictDelete) {
            ++restricted;
            ASSERT_GE(r.childKey, 0);
            EXPECT_EQ(r.child->keys[r.childKey].parts.front().field, r.childField)
                << "children are found through a key that starts with the link";
        }
    }
    EXPECT_EQ(restricted, 4);

    // A delete through either view of the counterparties sees the recipient rule.
    auto restricts = [](const TableDef &parent) {
        // Adds the bool as 0 or 1, giving the number of relations that forbid deleting a record of
        // this parent.
        int n = 0;
        for (const RelationDef *r : DataDictionary::relationsOfParent(parent))
            n += r->restrictDelete;
        return n;
    };
    EXPECT_EQ(restricts(Clients::table()), 1);
    EXPECT_EQ(restricts(Clients2::table()), 1);
    EXPECT_EQ(restricts(Vid::table()), 1);
    EXPECT_EQ(restricts(Chem::table()), 0);
    EXPECT_EQ(DataDictionary::relationsOfChild(Vesk::table()).size(), 4u);
    EXPECT_EQ(DataDictionary::relationsOfChild(SetUp::table()).size(), 2u);
}

TEST(DataDictionary, FilesResolveAgainstTheDataFolder)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(DataDictionary::filePath(Vesk::table()), here + QStringLiteral("/vesk.dat"));
    EXPECT_EQ(DataDictionary::filePath(RArchive::table()), here + QStringLiteral("/RArchive/RArchive.dat"));
    // Without a fixed file name the path is empty, not the bare data folder.
    EXPECT_EQ(DataDictionary::filePath(DRequest::table()), QString());
    EXPECT_EQ(DataDictionary::filePath(Save::table()), QString());
    // A backslash in a stored relative path becomes a forward slash before the folder is put in
    // front.
    EXPECT_EQ(DataDictionary::resolvePath(QStringLiteral("RArchive\\a.arm")), here + QStringLiteral("/RArchive/a.arm"));
    // An absolute path is returned as it is, whatever the data folder.
    EXPECT_EQ(DataDictionary::resolvePath(QStringLiteral("/tmp/x.dat")), QStringLiteral("/tmp/x.dat"));

    DataDictionary::setDataFolder(QStringLiteral("/tmp/data"));
    EXPECT_EQ(DataDictionary::filePath(CodKBK::table()), QStringLiteral("/tmp/data/CdKBK.dat"));
    // The folder is shared by the whole process; left set, it would send later tests to /tmp/data.
    // The next check shows that an empty value means the current directory again.
    DataDictionary::setDataFolder({});
    EXPECT_EQ(DataDictionary::filePath(GrKBK::table()), here + QStringLiteral("/GrKBK.dat"));

    EXPECT_TRUE(DataDictionary::fileNamedAtOpen(BrwSet::table()));
    EXPECT_TRUE(DataDictionary::fileNamedAtOpen(Save::table()));
    EXPECT_FALSE(DataDictionary::fileNamedAtOpen(Vesk::table()));
    EXPECT_TRUE(DataDictionary::sharedByProcess(BrwMem::table()));
    EXPECT_FALSE(DataDictionary::sharedByProcess(BFormat::table()));
}

// A table's owner password comes from a setting with a default. A table without such a setting,
// like Vesk, gives an empty password and no setting object.
TEST(DataDictionary, OwnerPasswordsAreSettingsWithDefaults)
{
    EXPECT_EQ(DataDictionary::ownerPassword(Save::table()), QStringLiteral("Talvomir35"));
    EXPECT_EQ(DataDictionary::ownerPassword(RArchive::table()), QStringLiteral("~~~"));
    EXPECT_EQ(DataDictionary::ownerPassword(Vesk::table()), QString());
    const std::optional<Setting<QString>> archive = DataDictionary::ownerPasswordSetting(RArchive::table());
    ASSERT_TRUE(archive.has_value());
    archive->setValue(QStringLiteral("abc"));
    // The new value shows on the next call, so the password is read from the setting each time.
    // The following line shows that the other table's password is unaffected.
    EXPECT_EQ(DataDictionary::ownerPassword(RArchive::table()), QStringLiteral("abc"));
    EXPECT_EQ(DataDictionary::ownerPassword(Save::table()), QStringLiteral("Talvomir35"));
    EXPECT_TRUE(archive->path().startsWith(QStringLiteral("Config/"))) << "configuration, not a look value";
    // Removes the stored value, which would otherwise replace the default in later tests.
    archive->remove();
    EXPECT_FALSE(DataDictionary::ownerPasswordSetting(Vesk::table()).has_value());
}

} // namespace
