#pragma once

#include <memory>
#include <unordered_map>

#include <QString>

#include "platform/database.h"
#include "platform/protectedfile.h"
#include "platform/relationmanager.h"
#include "platform/result.h"
#include "platform/table.h"
#include "platform/tabledef.h"

// The table managers of one window context: for each table of the data
// dictionary a file manager (Table<R>, with the window's own position and
// buffers) and its relation manager, created and opened on first use (the
// file, table and indexes are created when missing) and closed with the
// context. Every window owns one set; use it on the thread that made it.
//
//   TableManagers tables;
//   auto vesk = tables.table<Vesk>();
//   if (!vesk) return vesk.error();
//   (*vesk)->insert(doc);
//   tables.remove<Vid>(row);   // refused while a document names the project
//
// Clients and Clients2 are two managers over one stored table. BrwMem is one
// memory table for the whole program; DRequest and BFormat are private to the
// window. Save and RArchive are opened under their owner passwords.
class TableManagers
{
public:
    TableManagers() = default;
    ~TableManagers();
    TableManagers(const TableManagers &) = delete;
    TableManagers &operator=(const TableManagers &) = delete;

    // The file of table Save for this window (the export names it before it
    // opens the table). Changing it closes an open Save.
    void setSaveFileName(const QString &path);
    const QString &saveFileName() const { return m_saveFileName; }
    // The full path of the list-format file (decided at start-up); lf.dat in
    // the data folder when not set. Changing it closes an open BrwSet.
    void setListFormatPath(const QString &path);
    QString listFormatPath() const;

    // The file manager of table R, opened on first use.
    template <class R>
    Result<Table<R> *> table()
    {
        SlotOf<R> *s = slot<R>();
        if (!s->table.isOpen()) {
            auto db = database(R::table());
            if (!db)
                return db.error();
            if (auto r = s->table.open(db.value()); !r)
                return r.error();
        }
        return &s->table;
    }

    // The relation manager of table R (its table is opened with it).
    template <class R>
    Result<RelationManager *> relations()
    {
        auto t = table<R>();
        if (!t)
            return t.error();
        return slot<R>()->relations.get();
    }

    // Removes a row of R read earlier, unless a restricted relation refuses
    // (message 36).
    template <class R>
    Result<void> remove(const TableRow<R> &row)
    {
        auto t = table<R>();
        if (!t)
            return t.error();
        return slot<R>()->relations->remove(*t.value(), row);
    }

    // Opens the tables R... in order; the first failure stops and is given.
    template <class... R>
    Result<void> open()
    {
        Result<void> result;
        (... && openInto<R>(result));
        return result;
    }

    template <class R>
    bool isOpen() const
    {
        auto it = m_slots.find(&R::table());
        return it != m_slots.end() && static_cast<const SlotOf<R> &>(*it->second).table.isOpen();
    }

    // Closes one table; its manager stays (a pointer from table() stays
    // valid for the life of the context) and opens it again on next use.
    template <class R>
    void close()
    {
        closeTable(R::table());
    }
    void closeTable(const TableDef &def);
    // Closes every table of the context (the window's Kill).
    void closeAll();

    // The database a table lives in for this window, with its file created
    // when missing.
    Result<std::shared_ptr<Database>> database(const TableDef &def);

private:
    struct Slot
    {
        virtual ~Slot() = default;
        virtual void close() = 0;
    };
    template <class R>
    struct SlotOf : Slot
    {
        explicit SlotOf(RelationManager::OpenChild openChild)
            : relations(std::make_unique<RelationManager>(R::table(), relationList(), std::move(openChild)))
        {
        }
        void close() override { table.close(); }
        Table<R> table;
        std::unique_ptr<RelationManager> relations;
    };

    template <class R>
    SlotOf<R> *slot()
    {
        auto &s = m_slots[&R::table()];
        if (!s) {
            auto made = std::make_unique<SlotOf<R>>(openChild());
            configure(R::table(), made->table, *made->relations);
            s = std::move(made);
        }
        return static_cast<SlotOf<R> *>(s.get());
    }

    template <class R>
    bool openInto(Result<void> &result)
    {
        auto t = table<R>();
        if (!t)
            result = t.error();
        return bool(t);
    }

    static std::vector<RelationDef> relationList();
    RelationManager::OpenChild openChild();
    // The lock times of the dictionary.
    template <class R>
    static void configure(const TableDef &def, Table<R> &table, RelationManager &relations)
    {
        table.setLockTimeout(lockRecoverySeconds());
        relations.setLockTimeout(relatedChangeSeconds());
        relations.setUseTransactions(useRelationTransactions(def));
    }
    static int lockRecoverySeconds();
    static int relatedChangeSeconds();
    static bool useRelationTransactions(const TableDef &def);

    std::unordered_map<const TableDef *, std::unique_ptr<Slot>> m_slots;
    // Protected files stay open while the context uses them.
    std::unordered_map<const TableDef *, std::shared_ptr<ProtectedFile>> m_protected;
    QString m_saveFileName;
    QString m_listFormatPath;
};
