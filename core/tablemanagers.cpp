/*
 * Decides where each table of a window context is stored and closes what the context has opened.
 * The header's templates call database() when a table is not open yet, and it chooses between a
 * process-wide database, a private one in memory, a protected file and an ordinary file. m_slots
 * and m_protected are both keyed by the address of the TableDef, so a definition must be passed as
 * the object its table() returns, not as a copy.
 */
#include "core/tablemanagers.h"

#include "core/bformat.h"
#include "core/brwset.h"
#include "core/datadictionary.h"
#include "core/save.h"
#include "platform/runtimeerrors.h"

using namespace Qt::StringLiterals;

// Members are destroyed in reverse order of declaration, which would drop m_protected while tables
// in m_slots are still open; closing here first keeps the right order.
TableManagers::~TableManagers()
{
    closeAll();
}

void TableManagers::setSaveFileName(const QString &path)
{
    if (path == m_saveFileName)
        return;
    closeTable(Save::table());
    m_saveFileName = path;
}

void TableManagers::setListFormatPath(const QString &path)
{
    if (path == m_listFormatPath)
        return;
    closeTable(BrwSet::table());
    m_listFormatPath = path;
}

QString TableManagers::listFormatPath() const
{
    return m_listFormatPath.isEmpty() ? DataDictionary::filePath(BrwSet::table())
                                      : DataDictionary::resolvePath(m_listFormatPath);
}

void TableManagers::closeTable(const TableDef &def)
{
    // find() is used rather than operator[], so closing a table that was never used creates no
    // empty slot.
    if (auto it = m_slots.find(&def); it != m_slots.end())
        it->second->close();
    m_protected.erase(&def);
}

void TableManagers::closeAll()
{
    // Tables first: their connections hold the protected files' images.
    for (auto &[def, slot] : m_slots)
        slot->close();
    m_protected.clear();
}

Result<std::shared_ptr<Database>> TableManagers::database(const TableDef &def)
{
    if (DataDictionary::sharedByProcess(def))
        return Database::openShared(QString::fromUtf8(def.innerName));
    if (def.memory)
        return Database::openMemory();

    QString path;
    if (&def == &Save::table())
        path = m_saveFileName.isEmpty() ? QString() : DataDictionary::resolvePath(m_saveFileName);
    else if (&def == &BrwSet::table()) {
        BrwSet::declareSchema();
        path = listFormatPath();
    }
    else
        path = DataDictionary::filePath(def);
    // Save has no default path, so using it before setSaveFileName() ends here with an error.
    if (path.isEmpty())
        return Error(RuntimeError::BadFileName, 29, QString::fromUtf8(def.label) + u": no file name"_s)
            .arg(u"File"_s, QString::fromUtf8(def.label));

    if (DataDictionary::ownerProtected(def)) {
        auto file = ProtectedFile::open(path, DataDictionary::ownerPassword(def));
        if (!file)
            return file.error();
        // The caller receives only the connection, so the map holds on to the file object until
        // the table is closed.
        m_protected[&def] = file.value();
        return file.value()->connection();
    }
    auto db = Database::open(path);
    if (db)
        db.value()->setBusyTimeout(DataDictionary::lockRecoveryMs);
    return db;
}

std::vector<RelationDef> TableManagers::relationList()
{
    return DataDictionary::relations();
}

RelationManager::OpenChild TableManagers::openChild()
{
    // Children are found in their own file; for a child in the parent's file
    // this is the parent's own connection, so the check and the delete share
    // one transaction.
    return [this](const TableDef &child) { return database(child); };
}

// The integer division drops any remainder: 1500 ms would give 1 second, and less than 1000 ms
// would give 0.
int TableManagers::lockRecoverySeconds()
{
    return DataDictionary::lockRecoveryMs / 1000;
}

int TableManagers::relatedChangeSeconds()
{
    return DataDictionary::relatedChangeTimeoutMs / 1000;
}

bool TableManagers::useRelationTransactions(const TableDef &def)
{
    // The window's own column table is private to it: nothing to lock against.
    return &def != &BFormat::table();
}
