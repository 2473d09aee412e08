/*
 * Finds out whether a child table still holds records that refer to a parent's value. hasChild()
 * looks the value up through the child key named by the relation, and checkNoChild() turns a hit
 * into an error that names the child's file.
 */
#include "platform/relationmanager.h"

#include <cstring>

#include <sqlite3.h>

#include "platform/runtimeerrors.h"

using namespace Qt::StringLiterals;

namespace {

// Two descriptors of one stored table (a table and its second view).
bool sameTable(const TableDef *a, const TableDef *b)
{
    if (a == b)
        return true;
    return a && b && std::strcmp(a->innerName, b->innerName) == 0 && std::strcmp(a->file ? a->file : "", b->file ? b->file : "") == 0;
}

} // namespace

RelationManager::RelationManager(const TableDef &parent, std::vector<RelationDef> relations, OpenChild openChild)
    : m_parent(&parent), m_openChild(std::move(openChild))
{
    // Keeps only the relations whose parent is this stored table, a second view of it included.
    // The parent is held by pointer and must outlive the manager.
    for (const RelationDef &r : relations)
        if (sameTable(r.parent, &parent))
            m_relations.push_back(r);
}

Result<bool> RelationManager::hasChild(Database &parentDb, const RelationDef &relation, const QVariant &value)
{
    const TableDef &child = *relation.child;
    std::shared_ptr<Database> other;
    Database *db = &parentDb;
    if (m_openChild) {
        auto opened = m_openChild(child);
        if (!opened)
            return opened.error();
        // Keeps the opened connection alive until the statement is done; `scope`, declared later,
        // is destroyed first.
        other = opened.value();
        db = other.get();
    }
    int key = relation.childKey;
    // The lookup tests only the first component of the key, so that component has to be the
    // linking field.
    if (key < 0 || size_t(key) >= child.keys.size() || child.keys[size_t(key)].parts.empty()
        || child.keys[size_t(key)].parts[0].field != relation.childField) {
        return Error(RuntimeError::IndexUnavailable, 0,
                     u"no key of %1 starts with its linking field"_s.arg(QString::fromUtf8(child.label)));
    }
    // The child table may not exist yet in a new file: no children then.
    TableSql sql(child);
    Error prepareError;
    sqlite3_stmt *s = db->statement(sql.existsByFirstComponent(key), &prepareError);
    if (!s) {
        // Recognised by SQLite's message text; other prepare errors are passed on.
        if (prepareError.text.contains(u"no such table"_s))
            return false;
        return prepareError;
    }
    storage_detail::StatementScope scope(s);
    if (value.typeId() == QMetaType::QString)
        storage_detail::bindText(s, 1, value.toString(), sql.capacity(relation.childField));
    else if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(s, 1, value.toDouble());
    else
        sqlite3_bind_int64(s, 1, value.toLongLong());
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return db->error(rc);
}

Result<void> RelationManager::checkNoChild(Database &parentDb, const RelationDef &relation, const QVariant &value)
{
    // A failed lookup is returned as an error and never taken for "no child".
    auto found = hasChild(parentDb, relation, value);
    if (!found)
        return found.error();
    if (!found.value())
        return {};
    const TableDef &child = *relation.child;
    QString file = QString::fromUtf8(child.file ? child.file : "");
    if (file.isEmpty())
        file = QString::fromUtf8(child.label);
    else
        file += u"\\!"_s + QString::fromUtf8(child.innerName);
    Error e(0, 36, u"a record of %1 refers to this one"_s.arg(QString::fromUtf8(child.label)));
    e.arg(u"File"_s, file);
    return e;
}
