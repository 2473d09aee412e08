#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/tabledef.h"

// The SQL of one table, built once from its TableDef. The table is the inner
// name of the TableDef; a key is the index "<innerName>_<key name>", so two
// views of one inner table (Clients, Clients2) share their indexes.
//
// Select statements list `rowid` first and then every field in stored order,
// so column i + 1 holds field i.
class TableSql
{
public:
    // Parameter numbers of the parts of a key-ordered select: the key
    // components of each bound start at these numbers (?NNN), in key order.
    enum Param : int {
        AfterBase = 1,      // the row to read after: its components, then its rowid
        FromBase = 101,     // the located start
        LowerBase = 201,    // lower bound on leading components
        UpperBase = 301,    // upper bound on leading components
        LimitParam = 400,
    };

    // The shape of a key-ordered select.
    struct ReadShape
    {
        int key = 0;
        bool backwards = false;
        bool after = false;     // strictly after a row (components + rowid)
        int fromParts = 0;      // located start on the leading components
        int lowerParts = 0;
        int upperParts = 0;
        bool limit = false;
        int code() const;       // a number unique per shape, for statement caches
    };

    explicit TableSql(const TableDef &def);

    const TableDef &def() const { return *m_def; }
    // The statements that create the table, its indexes and the side table of
    // high-water marks (each "IF NOT EXISTS").
    std::vector<QByteArray> createStatements() const;

    QByteArray insert() const;            // ?1..?n the fields
    QByteArray updateByRowId() const;     // ?1..?n the fields, ?(n+1) the rowid
    QByteArray deleteByRowId() const;     // ?1 the rowid
    QByteArray selectByRowId() const;     // ?1 the rowid
    // Exact match of all components of a key (first row in key order).
    QByteArray selectByKey(int key) const;   // ?1..?k the components
    QByteArray select(const ReadShape &shape) const;
    // Does any row have this value in field `field` (through `key`, whose
    // first component it is)? ?1 the value.
    QByteArray existsByFirstComponent(int key) const;
    // The highest present value of the numbered component of an auto-numbered
    // key (?1 the first component when the second is numbered).
    QByteArray highestNumber(int key) const;
    // The first component's least and greatest value in the key, and the
    // first component of a row.
    QByteArray minMaxFirst(int key) const;
    // High-water marks: ?1 table, ?2 key, ?3 scope (first component or 0).
    static QByteArray highWaterRead();
    static QByteArray highWaterWrite();   // ?4 the value

    // The characters (texts, memos) or bytes (blobs) a field holds; 0 when
    // unbounded.
    int capacity(int field) const;
    bool isText(int field) const;
    // True when the component is compared case-folded in this key.
    bool folded(int key, int part) const;
    // The key whose index is violated by a UNIQUE failure with this SQLite
    // message ("UNIQUE constraint failed: T.A, T.B"), or -1.
    int keyOfUniqueFailure(const char *message) const;
    // The name of a key as messages give it: "VES:KEY_3".
    QString keyName(int key) const;

private:
    QByteArray column(int field) const;
    // "A COLLATE RUFOLD" or "A" for a component.
    QByteArray term(int key, int part) const;
    QByteArray optionalWhere(int key) const;   // empty when the key is not optional
    QByteArray orderBy(int key, bool backwards) const;
    // Key-order comparison of the leading `parts` components with parameters
    // from `base` on; `strict` excludes equality; `after` compares forwards
    // (greater in key order) or backwards; `withRowId` adds the rowid as the
    // last component (parameter base + parts).
    QByteArray compare(int key, int parts, int base, bool greater, bool strict, bool withRowId) const;
    QByteArray columnList() const;

    const TableDef *m_def;
    QByteArray m_table;
};
