#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/database.h"
#include "platform/result.h"
#include "platform/table.h"
#include "platform/tabledef.h"
#include "platform/transaction.h"

// The relation manager of one table in one window context: enforces the
// relations in which the table is the parent when one of its records is
// removed. Restricted relations refuse the delete while a child names the
// record (message 36 with the child's file as %File); the check and the delete
// run in one transaction with a lock time-out of 2 seconds. Changing a
// parent's linking field leaves the children as they are (update action none).
class RelationManager
{
public:
    // Opens a child table's database (usually the parent's own file); given
    // the child's TableDef. Without one the parent's database is used, which
    // suits children in the same file.
    using OpenChild = std::function<Result<std::shared_ptr<Database>>(const TableDef &child)>;

    // `relations` may hold relations of other tables; only those whose parent
    // is `parent` (or, for a second view of one inner table, whose parent has
    // the same file and inner name) apply.
    RelationManager(const TableDef &parent, std::vector<RelationDef> relations, OpenChild openChild = {});

    // Whether transactions are used (every table but a per-thread memory one).
    void setUseTransactions(bool on) { m_useTransactions = on; }
    void setLockTimeout(int seconds) { m_lockSeconds = seconds; }

    // Removes the row of `table` read as `original`, when no restricted child
    // names it.
    template <class R>
    Result<void> remove(Table<R> &table, const TableRow<R> &original)
    {
        if (!table.isOpen())
            return Error(RuntimeError::FileNotOpen, 0, QString::fromUtf8(table.def().label) + u": not open");
        Database &db = *table.database();
        std::optional<Transaction> tx;
        if (m_useTransactions) {
            tx.emplace(db, m_lockSeconds);
            if (!tx->ok())
                return tx->error();
        }
        for (const RelationDef &rel : m_relations) {
            if (!rel.restrictDelete)
                continue;
            QVariant value = fieldValue(original.rec, rel.parentField);
            if (auto r = checkNoChild(db, rel, value); !r)
                return r;
        }
        if (auto r = table.remove(original); !r)
            return r;
        return tx ? tx->commit() : Result<void>();
    }

    // Is there a child of this relation whose linking field holds `value`?
    Result<bool> hasChild(Database &parentDb, const RelationDef &relation, const QVariant &value);

    const std::vector<RelationDef> &relations() const { return m_relations; }

    // The value of field `field` of a record, as an integer or a text.
    template <class R>
    static QVariant fieldValue(const R &rec, int field)
    {
        QVariant value;
        int i = 0;
        R::fields(rec, [&](const auto &m) {
            using T = std::remove_cvref_t<decltype(m)>;
            if (i++ != field)
                return;
            if constexpr (std::is_same_v<T, QString>)
                value = m;
            else if constexpr (std::is_same_v<T, QByteArray>)
                value = m;
            else if constexpr (std::is_floating_point_v<T>)
                value = double(m);
            else
                value = qint64(m);
        });
        return value;
    }

private:
    Result<void> checkNoChild(Database &parentDb, const RelationDef &relation, const QVariant &value);

    const TableDef *m_parent;
    std::vector<RelationDef> m_relations;
    OpenChild m_openChild;
    bool m_useTransactions = true;
    int m_lockSeconds = 2;
};
