/*
 * Generates the SQL text for one table from its TableDef; nothing is executed here. Key components
 * are written by term() and the condition of optional keys by optionalWhere(), for the indexes as
 * well as for the queries, because SQLite can use an index only where collation and partial
 * condition agree with the query. Key-ordered reads are put together in select() from compare()
 * and orderBy(), which must treat direction and rowid alike. Unique failures take the opposite
 * way, from SQLite's message back to a key number.
 */
#include "platform/tablesql.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

bool isTextType(FieldType t)
{
    return t == FieldType::Text || t == FieldType::CText || t == FieldType::PText || t == FieldType::Memo;
}

// The double quotes make the name an SQL identifier, so a column named like a keyword still
// parses.
QByteArray quoted(const char *name)
{
    return '"' + QByteArray(name) + '"';
}

} // namespace

int TableSql::ReadShape::code() const
{
    // Packs the shape into separate bit fields: key in bits 0 to 5, the flags in 6, 7 and 20, the
    // part counts in four bits each from 8, 12 and 16. Codes stay distinct while keys are below 64
    // and part counts below 16. Key 2 read backwards after a row with a limit gives 2 + 64 + 128 +
    // 1048576 = 1048770.
    return key | (backwards ? 1 << 6 : 0) | (after ? 1 << 7 : 0) | (fromParts << 8) | (lowerParts << 12)
           | (upperParts << 16) | (limit ? 1 << 20 : 0);
}

// The definition is kept by pointer, so it has to outlive this object.
TableSql::TableSql(const TableDef &def) : m_def(&def), m_table(quoted(def.innerName)) {}

QByteArray TableSql::column(int field) const
{
    return quoted(m_def->fields[size_t(field)].name);
}

bool TableSql::isText(int field) const
{
    return isTextType(m_def->fields[size_t(field)].type);
}

bool TableSql::folded(int key, int part) const
{
    const KeyDef &k = m_def->keys[size_t(key)];
    return k.noCase && isText(k.parts[size_t(part)].field);
}

int TableSql::capacity(int field) const
{
    const FieldDef &f = m_def->fields[size_t(field)];
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Blob:
        return f.size;
    case FieldType::CText:
    case FieldType::PText:
        // One unit of the declared size does not count: ctext(21) holds 20 characters. A size of 0
        // or 1 gives 0 rather than a negative capacity.
        return f.size > 1 ? f.size - 1 : 0;
    default:
        return 0;
    }
}

QByteArray TableSql::term(int key, int part) const
{
    const int field = m_def->keys[size_t(key)].parts[size_t(part)].field;
    QByteArray t = column(field);
    // BINARY is spelled out too, since the column itself may default to RUFOLD on account of
    // another key; a case-sensitive key would otherwise compare folded.
    if (isText(field))
        t += folded(key, part) ? " COLLATE RUFOLD" : " COLLATE BINARY";
    return t;
}

// A record belongs to an optional key as soon as one component is filled. For a number A and a
// text B this gives ("A" <> 0 OR "B" <> '').
QByteArray TableSql::optionalWhere(int key) const
{
    const KeyDef &k = m_def->keys[size_t(key)];
    if (!k.optional)
        return {};
    QByteArray w = "(";
    for (size_t p = 0; p < k.parts.size(); ++p) {
        if (p)
            w += " OR ";
        const int field = k.parts[p].field;
        w += column(field) + (isText(field) ? " <> ''" : " <> 0");
    }
    return w + ')';
}

QByteArray TableSql::columnList() const
{
    QByteArray list = "rowid";
    for (const FieldDef &f : m_def->fields)
        list += ", " + quoted(f.name);
    return list;
}

std::vector<QByteArray> TableSql::createStatements() const
{
    // A text column takes the folding collation when a case-folded key uses
    // it, so plain comparisons in other SQL agree with the key.
    std::vector<bool> foldedColumn(m_def->fields.size(), false);
    // One case-folded key is enough to mark the column, even if other keys use it
    // case-sensitively.
    for (size_t k = 0; k < m_def->keys.size(); ++k)
        for (size_t p = 0; p < m_def->keys[k].parts.size(); ++p)
            if (folded(int(k), int(p)))
                foldedColumn[size_t(m_def->keys[k].parts[p].field)] = true;

    // The columns are NOT NULL with a zero or empty default, so the `<> 0` and `<> ''` tests of
    // optional keys never meet a NULL. No primary key is declared; records are addressed by
    // SQLite's implicit rowid.
    QByteArray table = "CREATE TABLE IF NOT EXISTS " + m_table + " (";
    for (size_t i = 0; i < m_def->fields.size(); ++i) {
        const FieldDef &f = m_def->fields[i];
        if (i)
            table += ", ";
        table += quoted(f.name);
        switch (f.type) {
        case FieldType::Real:
            table += " REAL NOT NULL DEFAULT 0";
            break;
        case FieldType::Blob:
            table += " BLOB NOT NULL DEFAULT x''";
            break;
        case FieldType::Text:
        case FieldType::CText:
        case FieldType::PText:
        case FieldType::Memo:
            table += foldedColumn[i] ? " TEXT COLLATE RUFOLD NOT NULL DEFAULT ''" : " TEXT NOT NULL DEFAULT ''";
            break;
        default:
            // Covers the integer types and also decimals, which are stored as scaled whole
            // numbers.
            table += " INTEGER NOT NULL DEFAULT 0";
            break;
        }
    }
    table += ')';

    std::vector<QByteArray> out{table};
    for (size_t k = 0; k < m_def->keys.size(); ++k) {
        const KeyDef &key = m_def->keys[k];
        // keyOfUniqueFailure() rebuilds this index name to recognise it in a message, so both
        // places must form it alike.
        QByteArray index = QByteArray("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS "
                           + quoted(QByteArray(QByteArray(m_def->innerName) + '_' + key.name).constData()) + " ON " + m_table
                           + " (";
        for (size_t p = 0; p < key.parts.size(); ++p) {
            if (p)
                index += ", ";
            // Collation and direction have to match what orderBy() writes, or SQLite would sort
            // the rows instead of walking the index.
            index += term(int(k), int(p)) + (key.parts[p].descending ? " DESC" : " ASC");
        }
        index += ')';
        const QByteArray where = optionalWhere(int(k));
        // This makes the index partial. In a unique key, uniqueness then holds just among the
        // records in the index, so several blank ones can exist side by side.
        if (!where.isEmpty())
            index += " WHERE " + where;
        out.push_back(index);
    }
    // The primary key over tbl, key and scope is the conflict target that highWaterWrite() names;
    // without it that statement would fail.
    out.push_back("CREATE TABLE IF NOT EXISTS _mervo_highwater(tbl TEXT NOT NULL, key TEXT NOT NULL, "
                  "scope INTEGER NOT NULL, value INTEGER NOT NULL, PRIMARY KEY(tbl, key, scope))");
    return out;
}

QByteArray TableSql::insert() const
{
    QByteArray cols;
    QByteArray params;
    for (size_t i = 0; i < m_def->fields.size(); ++i) {
        if (i) {
            cols += ", ";
            params += ", ";
        }
        cols += quoted(m_def->fields[i].name);
        // Parameters are numbered by stored position, the same as in updateByRowId(), so one way
        // of binding the fields serves both statements.
        params += '?' + QByteArray::number(qsizetype(i + 1));
    }
    return "INSERT INTO " + m_table + " (" + cols + ") VALUES (" + params + ')';
}

QByteArray TableSql::updateByRowId() const
{
    QByteArray sets;
    for (size_t i = 0; i < m_def->fields.size(); ++i) {
        if (i)
            sets += ", ";
        sets += quoted(m_def->fields[i].name) + " = ?" + QByteArray::number(qsizetype(i + 1));
    }
    // The rowid follows the fields: with three fields it is ?4.
    return "UPDATE " + m_table + " SET " + sets + " WHERE rowid = ?" + QByteArray::number(qsizetype(m_def->fields.size() + 1));
}

QByteArray TableSql::deleteByRowId() const
{
    return "DELETE FROM " + m_table + " WHERE rowid = ?1";
}

QByteArray TableSql::selectByRowId() const
{
    return "SELECT " + columnList() + " FROM " + m_table + " WHERE rowid = ?1";
}

QByteArray TableSql::orderBy(int key, bool backwards) const
{
    const KeyDef &k = m_def->keys[size_t(key)];
    QByteArray order = " ORDER BY ";
    for (size_t p = 0; p < k.parts.size(); ++p) {
        // Reading backwards flips each component. A key of A ascending and B descending becomes A
        // DESC, B ASC, rowid DESC.
        const bool desc = k.parts[p].descending != backwards;
        order += term(key, int(p)) + (desc ? " DESC, " : " ASC, ");
    }
    // The rowid settles the order of rows with equal components. Without it, reading on after such
    // a row could repeat or skip its equals.
    return order + (backwards ? "rowid DESC" : "rowid ASC");
}

QByteArray TableSql::selectByKey(int key) const
{
    const KeyDef &k = m_def->keys[size_t(key)];
    QByteArray where;
    for (size_t p = 0; p < k.parts.size(); ++p) {
        if (p)
            where += " AND ";
        where += term(key, int(p)) + " = ?" + QByteArray::number(qsizetype(p + 1));
    }
    // Lets SQLite use the partial index; a probe whose components are all blank therefore finds
    // nothing. Among equal keys the lowest rowid wins, by way of orderBy().
    const QByteArray optional = optionalWhere(key);
    if (!optional.isEmpty())
        where += " AND " + optional;
    return "SELECT " + columnList() + " FROM " + m_table + " WHERE " + where + orderBy(key, false) + " LIMIT 1";
}

QByteArray TableSql::compare(int key, int parts, int base, bool greater, bool strict, bool withRowId) const
{
    const KeyDef &k = m_def->keys[size_t(key)];
    const int count = parts + (withRowId ? 1 : 0);
    // Built from the last component outwards:
    //   c1 >= p1 AND (c1 > p1 OR (c2 >= p2 AND (c2 > p2 OR ...)))
    // so the leading comparison bounds the index range.
    QByteArray expr;
    // For A ascending, B descending and the rowid, strictly greater from base 1, this yields A >=
    // ?1 AND (A > ?1 OR (B <= ?2 AND (B < ?2 OR (rowid > ?3)))). There must be at least one
    // component, which select() ensures by skipping bounds with no parts.
    for (int i = count - 1; i >= 0; --i) {
        const bool rowId = withRowId && i == parts;
        const QByteArray lhs = rowId ? QByteArray("rowid") : term(key, i);
        const bool desc = !rowId && k.parts[size_t(i)].descending;
        // Later in key order means a smaller value in a descending component, so the operator
        // turns round there. The rowid has no direction of its own and follows `greater`.
        const bool up = greater != desc;
        const QByteArray param = " ?" + QByteArray::number(base + i);
        const QByteArray gt = lhs + (up ? " >" : " <") + param;
        const QByteArray ge = lhs + (up ? " >=" : " <=") + param;
        // Strictness matters just in the innermost comparison, which is reached when the
        // components before it are equal.
        if (i == count - 1)
            expr = strict ? gt : ge;
        else
            expr = ge + " AND (" + gt + " OR (" + expr + "))";
    }
    return '(' + expr + ')';
}

QByteArray TableSql::select(const ReadShape &shape) const
{
    const int parts = int(m_def->keys[size_t(shape.key)].parts.size());
    QList<QByteArray> where;
    const QByteArray optional = optionalWhere(shape.key);
    if (!optional.isEmpty())
        where << optional;
    // The comparison follows the reading direction: forwards it wants later rows, backwards
    // earlier ones. It is strict and includes the rowid, so the given row is left out but others
    // with the same key are not.
    if (shape.after)
        where << compare(shape.key, parts, AfterBase, !shape.backwards, true, true);
    // Not strict, so rows equal to the located value are included.
    if (shape.fromParts)
        where << compare(shape.key, shape.fromParts, FromBase, !shape.backwards, false, false);
    // The range bounds ignore the reading direction, as they limit the key and not the start. They
    // are lower and upper in key order: in a descending component the lower bound holds the
    // greater value.
    if (shape.lowerParts)
        where << compare(shape.key, shape.lowerParts, LowerBase, true, false, false);
    if (shape.upperParts)
        where << compare(shape.key, shape.upperParts, UpperBase, false, false, false);
    QByteArray sql = "SELECT " + columnList() + " FROM " + m_table;
    if (!where.isEmpty())
        sql += " WHERE " + where.join(" AND ");
    sql += orderBy(shape.key, shape.backwards);
    // The limit is a parameter, so one statement serves different page sizes.
    if (shape.limit)
        sql += " LIMIT ?" + QByteArray::number(int(LimitParam));
    return sql;
}

QByteArray TableSql::existsByFirstComponent(int key) const
{
    // Compared with the key's collation, so in a case-folded key a value that differs only in case
    // counts as present.
    QByteArray sql = "SELECT 1 FROM " + m_table + " WHERE " + term(key, 0) + " = ?1";
    const QByteArray optional = optionalWhere(key);
    if (!optional.isEmpty())
        sql += " AND " + optional;
    return sql + " LIMIT 1";
}

QByteArray TableSql::highestNumber(int key) const
{
    const KeyDef &k = m_def->keys[size_t(key)];
    // Turns the 1-based autoNumber into a component index, so the key must be an auto-numbered
    // one. With 2, the number is looked for within a single value of the first component, bound to
    // ?1.
    const int numbered = k.autoNumber - 1;
    QList<QByteArray> where;
    if (numbered == 1)
        where << term(key, 0) + " = ?1";
    const QByteArray optional = optionalWhere(key);
    if (!optional.isEmpty())
        where << optional;
    QByteArray sql = "SELECT " + column(k.parts[size_t(numbered)].field) + " FROM " + m_table;
    if (!where.isEmpty())
        sql += " WHERE " + where.join(" AND ");
    // Sorts by value whatever direction the key declares, so the first row holds the highest
    // number. An empty scope gives no row at all.
    return sql + " ORDER BY " + term(key, numbered) + " DESC LIMIT 1";
}

QByteArray TableSql::minMaxFirst(int key) const
{
    const QByteArray optional = optionalWhere(key);
    const QByteArray from = " FROM " + m_table + (optional.isEmpty() ? QByteArray() : " WHERE " + optional);
    const QByteArray first = term(key, 0);
    const QByteArray col = column(m_def->keys[size_t(key)].parts[0].field);
    // Two subqueries fetch the ends by value, so the least comes first under a descending key too.
    // As a scalar subquery without rows is NULL, an empty table still answers with one row. The
    // third column hands the bound value back.
    return "SELECT (SELECT " + col + from + " ORDER BY " + first + " ASC LIMIT 1), (SELECT " + col + from
           + " ORDER BY " + first + " DESC LIMIT 1), ?1";
}

QByteArray TableSql::highWaterRead()
{
    return "SELECT value FROM _mervo_highwater WHERE tbl = ?1 AND key = ?2 AND scope = ?3";
}

QByteArray TableSql::highWaterWrite()
{
    // max() keeps a mark from going down: with 12 stored, writing 9 leaves 12. `value` is the
    // stored number and `excluded.value` the one offered.
    return "INSERT INTO _mervo_highwater(tbl, key, scope, value) VALUES (?1, ?2, ?3, ?4) "
           "ON CONFLICT(tbl, key, scope) DO UPDATE SET value = max(value, excluded.value)";
}

int TableSql::keyOfUniqueFailure(const char *message) const
{
    const QString text = QString::fromUtf8(message);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return -1;
    const QString rest = text.mid(colon + 1).trimmed();
    const QString prefix = QString::fromUtf8(m_def->innerName) + u'_';
    // The message may name the index instead of columns, as in index 'Client2_BY_NAME'. Skipping 7
    // characters removes the word, the space and the opening quote; chopping one removes the
    // closing quote.
    if (rest.startsWith(u"index '"_s)) {
        const QString index = rest.mid(7).chopped(1);
        for (size_t k = 0; k < m_def->keys.size(); ++k)
            if (index == prefix + QString::fromUtf8(m_def->keys[k].name))
                return int(k);
        return -1;
    }
    QStringList columns;
    for (const QString &c : rest.split(u","_s)) {
        const QString t = c.trimmed();
        // Drops the table name: "Client2.NAME" becomes "NAME".
        columns << t.mid(t.lastIndexOf(u'.') + 1);
    }
    for (size_t k = 0; k < m_def->keys.size(); ++k) {
        const KeyDef &key = m_def->keys[k];
        // The columns must agree in number and order with a unique key. If two unique keys have
        // the same columns, the first one is reported.
        if (!key.unique || key.parts.size() != size_t(columns.size()))
            continue;
        bool same = true;
        for (size_t p = 0; p < key.parts.size() && same; ++p)
            same = columns[qsizetype(p)] == QString::fromUtf8(m_def->fields[size_t(key.parts[p].field)].name);
        if (same)
            return int(k);
    }
    return -1;
}

QString TableSql::keyName(int key) const
{
    // Uses the prefix of this view and not the inner table name, giving for example "CLI:BY_NAME".
    return QString::fromUtf8(m_def->prefix) + u':' + QString::fromUtf8(m_def->keys[size_t(key)].name);
}
