#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/messagebox.h"
#include "platform/result.h"

// The start-up and shutdown steps of the program, in the order app/main.cpp
// runs them:
//
//   ProgramStartUp::applyLocale();
//   if (!ProgramStartUp::checkInstallation()) return 1;
//   ProgramStartUp::prepareWorkingState();          // working date, RArchive folder
//   setLfPath(GetListFormatFile(u"Vesk"_s));
//   ... open the data folder, run the frame ...
//   FlushListFormats();
//   SettingsStore::sync();

// A library the program loads, as the installation check sees it.
struct LibraryFacts
{
    QString fileName;         // "libsqlite3.so.0"
    QString path;             // the loaded file's full path (empty when unknown)
    // The version the program was built against; empty: only presence counts.
    QString buildVersion;
    // The version the loaded library reports; empty when it reports none.
    QString runtimeVersion;
    bool present = true;
};

// What the installation check compares: gathered from the running process
// by ProgramStartUp::installationFacts(), or given by a test.
struct InstallationFacts
{
    QString programPath;
    QString qtBuildVersion;
    QString qtRuntimeVersion;
    QList<LibraryFacts> libraries;
    // Files that must exist (Qt resource paths ":/..." included).
    QStringList requiredFiles;
};

namespace ProgramStartUp {

// Russian month names, button captions and locale; the default font family
// "Arial" (mapped by fontconfig to its metric-compatible face) when a
// QGuiApplication exists.
void applyLocale();

// The files the program needs besides its libraries: its Qt resources.
QStringList defaultRequiredFiles();

// The facts of this process: the Qt it runs on, the libraries it loaded and
// the presence of `requiredFiles`.
InstallationFacts installationFacts(const QStringList &requiredFiles = defaultRequiredFiles());

// The box that stops the program, or nullopt when the installation is
// sound. Checked in order: the Qt build (same major version, not older),
// each library (same major version and not older than the build's, or only
// present), each required file; the first failure counts.
std::optional<MessageRequest> installationProblem(const InstallationFacts &facts);

// Checks this process's installation; when it fails, shows the box and
// returns false: the program then ends before any window opens.
bool checkInstallation(const QStringList &requiredFiles = defaultRequiredFiles());

// The working date follows the computer's date; the folder "RArchive" of the
// report archive exists in the data folder. False when the folder could not
// be made (the archive then reports it when it opens).
bool prepareWorkingState();

} // namespace ProgramStartUp

// One library's check: nullopt when it passes, else the box. A library
// without a build version passes when it is present.
std::optional<MessageRequest> CheckProgramFiles(const QString &programPath, const LibraryFacts &library);

// The full path of the list-format file lf.dat. `fpath` is the value of the
// command-line switch FPATH (GetListFormatFile without it reads the global
// command line): an existing folder is used; a missing one is reported once
// and dropped. Without a folder: <generic data folder>/TarveloData/<name>/,
// created when missing; when that fails, lf.dat in the current folder.
QString GetListFormatFile(const QString &programFolderName, const QString &fpath);
QString GetListFormatFile(const QString &programFolderName);

// The full path of lf.dat for this run (set once at start-up). Until it is
// set: lf.dat in the data folder.
QString lfPath();
void setLfPath(const QString &path);

// Writes the list layouts cached while the program ran (BrwFMem) into
// lf.dat, in one transaction, then empties the cache. An empty cache starts
// no transaction and leaves lf.dat untouched; blank records are skipped;
// records equal to the stored ones are not rewritten. A transaction that
// cannot start or a write that fails is reported to the user and leaves
// lf.dat as it was; the error is returned too.
Result<void> FlushListFormats(int lockTimeoutSeconds = 5);

// Asks the frame to close the whole program: sets the shutdown flag and
// notifies the frame (code 514). The window layer installs the handler that
// does both (core/ui/mainclosenotify.h); without one nothing happens. Any
// thread may call it.
void NotifyMainClose();
using MainCloseHandler = std::function<void()>;
void setMainCloseHandler(MainCloseHandler handler);
