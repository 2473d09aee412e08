#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "platform/settings.h"
#include "platform/tabledef.h"

// The program's tables, their relations and the settings every table manager
// shares. The record structs (core/vesk.h and the others) give each table's
// fields and keys; this is the list of them all.
namespace DataDictionary {

// The 18 tables in dictionary order (Clients2 first, Vesk last).
const std::vector<const TableDef *> &tables();

// The table with this label ("Clients", "Vesk"), or nullptr.
const TableDef *table(const QString &label);

// The relations between the tables. A relation whose restrictDelete is set
// refuses to delete a parent while a child names it, found through the
// child's key childKey. The others are look-ups from the child to the parent
// through the parent's primary key; they carry no action and their childKey
// is -1 when the child has no key over the link.
const std::vector<RelationDef> &relations();

// The relations in which `def` is the parent, and those in which it is the
// child. Clients2 shares the relations of Clients: they are one table.
std::vector<const RelationDef *> relationsOfParent(const TableDef &def);
std::vector<const RelationDef *> relationsOfChild(const TableDef &def);

// The description a sort chooser shows for a key.
QString keyDescription(const TableDef &def, int key);

// The index of the field or key of this name, or -1.
int fieldIndex(const TableDef &def, const char *name);
int keyIndex(const TableDef &def, const char *name);

// How long a locked record or file is waited for before the error is reported.
inline constexpr int lockRecoveryMs = 10000;
// The lock time-out of the transaction around a delete with its relation checks
// and other related changes.
inline constexpr int relatedChangeTimeoutMs = 2000;

// The tables whose file is not fixed: the list-format file (its place is decided
// at start-up) and the export file (named by the export). Their path is handed
// over when they are opened.
bool fileNamedAtOpen(const TableDef &def);
// BrwMem: one table for the whole program, shared by every window.
bool sharedByProcess(const TableDef &def);
// Save and RArchive: their files are encrypted under an owner password.
bool ownerProtected(const TableDef &def);

// The data folder that relative file names resolve against: the working
// folder unless start-up set another.
QString dataFolder();
void setDataFolder(const QString &folder);

// A stored or quoted file name resolved against the data folder. A backslash is a
// folder separator ("RArchive\RArchive.dat"); an absolute name stays as it is.
QString resolvePath(const QString &fileName);

// The full path of a table's file: empty for memory tables and for the
// export file (which has no default); the list-format file at its default place.
QString filePath(const TableDef &def);

// The configuration setting that holds a protected table's owner password
// (group "OwnerPassword", named after the table; defaults "Talvomir35" for Save,
// "~~~" for RArchive: the passwords that existing files were protected with).
// nullopt for other tables.
std::optional<Setting<QString>> ownerPasswordSetting(const TableDef &def);

// The owner password of a protected table's file; empty for other tables. A
// secret: never show it, put it into a message or write it to a log.
QString ownerPassword(const TableDef &def);

} // namespace DataDictionary
