#pragma once

#include <vector>

#include <QtGlobal>

// Descriptors of the program's tables. A table label (`Clients`) is both the
// record struct and the SQL table; a field `CLI:NAME` is the member `NAME`.
//
// A record struct lists its members in stored order through one static
// template, so the storage layer binds and reads them without copies:
//
//   struct Chem {
//       qint32 NUMBER = 0;
//       QString NAME;
//       static const TableDef &table();
//       template <class Self, class V> static void fields(Self &self, V &&v)
//       { v(self.NUMBER); v(self.NAME); }
//       bool operator==(const Chem &) const = default;
//   };
//
// `fields` visits the members in the order of `table().fields`. The member
// type follows the field type:
//   UInt8 quint8, UInt16 quint16, UInt32 quint32, Int16 qint16, Int32 qint32,
//   Real double, Decimal qint64 (scaled by 10^places: money in kopecks),
//   Text, CText, PText, Memo QString, Blob QByteArray.

enum class FieldType {
    UInt8,
    UInt16,
    UInt32,
    Int16,
    Int32,
    Real,
    Decimal,
    Text,   // text(n): holds n characters
    CText,  // ctext(n): holds n - 1
    PText,  // ptext(n): holds n - 1
    Memo,   // text memo of up to `size` characters, stored beside the record
    Blob,   // binary, unbounded when size is 0
};

struct FieldDef
{
    const char *name;     // member and column name, without prefix: "NAME"
    FieldType type;
    int size = 0;         // characters of a text type, digits of a decimal, bytes of a blob
    int places = 0;       // digits after the point of a decimal
};

struct KeyPart
{
    int field;            // index into TableDef::fields
    bool descending = false;
};

struct KeyDef
{
    const char *name;         // "BY_NAME"; the SQL index is "<innerName>_<name>", shared by two views of one table
    std::vector<KeyPart> parts;
    bool primary = false;
    bool unique = false;
    bool noCase = true;       // text components compare case-folded (collation RUFOLD)
    bool optional = false;    // a record whose components are all zero or blank is left out
    int autoNumber = 0;       // 0 none, 1 the first component is numbered, 2 the second
    const char *description;  // shown in sort choosers: "По наименованию"
    // Auto-numbering never hands out a number again once it was given, even when
    // the highest record is deleted: the next number is above the highest ever
    // given (kept by the storage layer), not the highest present plus 1.
    bool keepHighWater = false;
};

struct TableDef
{
    const char *label;        // "Clients"
    const char *prefix;       // "CLI"
    const char *file;         // data file relative to the data folder: "vesk.dat"; empty for memory tables
    const char *innerName;    // the SQL table inside the file: "Client2" for "vesk.dat\!Client2"
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    bool memory = false;      // a memory table (":memory:" or a container)
};

// A relation between two tables, declared by the data dictionary.
struct RelationDef
{
    const TableDef *parent;
    int parentField;
    const TableDef *child;
    int childField;
    int childKey;             // index into child->keys
    bool restrictDelete;      // the parent may not be deleted while a child refers to it
};
