/*
 * Gathers the record types' descriptors into one list, links them by relations and turns their
 * file names into paths. Descriptors are static objects compared by address, so callers must pass
 * the one a record's table() returns, not a copy. Relation look-ups treat Clients2 as Clients,
 * while the other checks compare addresses as they are. Paths go from filePath() through
 * resolvePath() to dataFolder(), whose value is the one piece of changeable state here and is
 * guarded by a mutex.
 */
#include "core/datadictionary.h"

#include <cstring>

#include <QDir>
#include <QMutex>

#include "core/bformat.h"
#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/codkbk.h"
#include "core/cvid.h"
#include "core/drequest.h"
#include "core/grkbk.h"
#include "core/rarchive.h"
#include "core/remark.h"
#include "core/save.h"
#include "core/setup.h"
#include "core/vesk.h"
#include "core/vid.h"

namespace DataDictionary {

namespace {

// Guards s_dataFolder, which may be read and set from different threads.
QMutex s_folderMutex;
QString s_dataFolder;

// Clients2 is a second view of Clients: the same table for its relations.
bool sameTable(const TableDef *a, const TableDef &b)
{
    // Both sides are mapped before comparing. The payer relation has Clients2 as parent, so asking
    // for Clients compares Clients with Clients and finds it.
    auto base = [](const TableDef *d) { return d == &Clients2::table() ? &Clients::table() : d; };
    return base(a) == base(&b);
}

} // namespace

const std::vector<const TableDef *> &tables()
{
    static const std::vector<const TableDef *> all{
        &Clients2::table(), &Chem::table(),     &SetUp::table(),  &Remark::table(),  &Vid::table(),
        &CVid::table(),     &Clients::table(),  &BIKCode::table(), &BIKTown::table(), &DRequest::table(),
        &CodKBK::table(),   &GrKBK::table(),    &Save::table(),   &BrwMem::table(),  &RArchive::table(),
        &BFormat::table(),  &BrwSet::table(),   &Vesk::table(),
    };
    return all;
}

const TableDef *table(const QString &label)
{
    // The match is exact and case-sensitive: "Clients" finds a table, "clients" gives nullptr.
    for (const TableDef *def : tables())
        if (label == QLatin1StringView(def->label))
            return def;
    return nullptr;
}

const std::vector<RelationDef> &relations()
{
    // Fields are looked up by name, so reordering a table's fields leaves the relations right. A
    // name that isn't found would be stored as -1 without an error, so renaming a field means
    // changing it here too.
    auto field = [](const TableDef &def, const char *name) { return fieldIndex(def, name); };
    static const std::vector<RelationDef> all{
        // Look-ups of a document's payment kind and payer.
        {&Chem::table(), field(Chem::table(), "NUMBER"), &Vesk::table(), field(Vesk::table(), "CHEM_VID"), -1, false},
        {&Clients2::table(), field(Clients2::table(), "NOMER"), &Vesk::table(), field(Vesk::table(), "PAY"), -1, false},
        // A project, a recipient, a group or a town that others name stays.
        {&Vid::table(), field(Vid::table(), "NUMBER"), &Vesk::table(), field(Vesk::table(), "VID"), Vesk::BY_VID, true},
        {&Clients::table(), field(Clients::table(), "NOMER"), &Vesk::table(), field(Vesk::table(), "POTREB"),
         Vesk::BY_POTREB, true},
        {&CVid::table(), field(CVid::table(), "NUMBER"), &Clients::table(), field(Clients::table(), "CVID"),
         Clients::BY_VID, true},
        {&BIKTown::table(), field(BIKTown::table(), "NUMBER"), &BIKCode::table(), field(BIKCode::table(), "TOWN"),
         BIKCode::BY_TOWN, true},
        // Look-ups of a setting variant's default project and payer.
        {&Vid::table(), field(Vid::table(), "NUMBER"), &SetUp::table(), field(SetUp::table(), "PROJECT"), -1, false},
        {&Clients::table(), field(Clients::table(), "NOMER"), &SetUp::table(),
         field(SetUp::table(), "PAY_OUT_DEFAULT"), -1, false},
    };
    return all;
}

std::vector<const RelationDef *> relationsOfParent(const TableDef &def)
{
    // For Clients this gives three relations: Vesk PAY, declared on Clients2, then Vesk POTREB and
    // SetUp PAY_OUT_DEFAULT. The pointers stay valid because relations() keeps its vector for the
    // life of the program.
    std::vector<const RelationDef *> found;
    for (const RelationDef &r : relations())
        if (sameTable(r.parent, def))
            found.push_back(&r);
    return found;
}

std::vector<const RelationDef *> relationsOfChild(const TableDef &def)
{
    std::vector<const RelationDef *> found;
    for (const RelationDef &r : relations())
        if (sameTable(r.child, def))
            found.push_back(&r);
    return found;
}

QString keyDescription(const TableDef &def, int key)
{
    // Indexes outside the key list, such as the -1 that keyIndex() returns for an unknown name,
    // give an empty string.
    if (key < 0 || key >= int(def.keys.size()))
        return {};
    return QString::fromUtf8(def.keys[key].description);
}

int fieldIndex(const TableDef &def, const char *name)
{
    for (size_t i = 0; i < def.fields.size(); ++i)
        if (std::strcmp(def.fields[i].name, name) == 0)
            return int(i);
    return -1;
}

int keyIndex(const TableDef &def, const char *name)
{
    for (size_t i = 0; i < def.keys.size(); ++i)
        if (std::strcmp(def.keys[i].name, name) == 0)
            return int(i);
    return -1;
}

bool fileNamedAtOpen(const TableDef &def)
{
    return &def == &BrwSet::table() || &def == &Save::table();
}

bool sharedByProcess(const TableDef &def)
{
    return &def == &BrwMem::table();
}

bool ownerProtected(const TableDef &def)
{
    return &def == &Save::table() || &def == &RArchive::table();
}

QString dataFolder()
{
    QMutexLocker lock(&s_folderMutex);
    // Copied out under the lock. With no folder set, the working folder is asked for on each call,
    // so it follows later changes of that folder.
    return s_dataFolder.isEmpty() ? QDir::currentPath() : s_dataFolder;
}

void setDataFolder(const QString &folder)
{
    QMutexLocker lock(&s_folderMutex);
    // A relative folder is made absolute now, so a later change of working folder doesn't move the
    // data. An empty one brings back the default.
    s_dataFolder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString resolvePath(const QString &fileName)
{
    // Without this, an empty name would resolve to the data folder itself.
    if (fileName.isEmpty())
        return {};
    QString name = fileName;
    name.replace(u'\\', u'/');
    // With the data folder /data, "RArchive\RArchive.dat" becomes /data/RArchive/RArchive.dat;
    // cleanPath also folds "." and ".." parts.
    return QDir::cleanPath(QDir(dataFolder()).absoluteFilePath(name));
}

QString filePath(const TableDef &def)
{
    if (def.memory || !def.file || !*def.file)
        return {};
    return resolvePath(QString::fromUtf8(def.file));
}

std::optional<Setting<QString>> ownerPasswordSetting(const TableDef &def)
{
    if (&def == &Save::table())
        return Setting<QString>{QStringLiteral("Save"), QStringLiteral("Talvomir35"), QStringLiteral("OwnerPassword"),
                                SettingKind::Config};
    if (&def == &RArchive::table())
        return Setting<QString>{QStringLiteral("RArchive"), QStringLiteral("~~~"), QStringLiteral("OwnerPassword"),
                                SettingKind::Config};
    return std::nullopt;
}

QString ownerPassword(const TableDef &def)
{
    const std::optional<Setting<QString>> setting = ownerPasswordSetting(def);
    return setting ? setting->value() : QString();
}

} // namespace DataDictionary
