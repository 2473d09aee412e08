/*
 * Checks the installation at start, prepares the locale and working folder, and later saves the
 * cached list layouts. The check has two halves: installationFacts gathers versions and paths, and
 * installationProblem judges them and yields the first message box needed. The layout part chooses
 * the place of lf.dat, and FlushListFormats moves the rows cached in BrwMem into BrwSet there. The
 * path of lf.dat and the close handler are shared by the whole process, each behind its own mutex.
 */
#include "core/programstartup.h"

#include <optional>
#include <vector>

#include <cjson/cJSON.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <sodium.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <pugixml.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QVersionNumber>

#include "core/brwmem.h"
#include "core/brwset.h"
#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "platform/commandline.h"
#include "platform/curlapi.h"
#include "platform/errormanager.h"
#include "platform/fieldtext.h"
#include "platform/librarylocator.h"
#include "platform/runtimeerrors.h"
#include "platform/russianlocale.h"
#include "platform/transaction.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString reinstallText = u"Выполните пожалуйста переустановку программы."_s;

// The file a function was loaded from.
QString loadedFrom(const void *function)
{
    // dladdr names the shared object that contains the address. A null function or an unknown
    // address gives an empty path, and the callers then show the library's fallback name.
    Dl_info info{};
    if (function && dladdr(function, &info) != 0 && info.dli_fname && *info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
    return {};
}

LibraryFacts library(const void *function, const QString &fallbackName, const QString &buildVersion,
                     const char *runtimeVersion)
{
    LibraryFacts facts;
    facts.path = loadedFrom(function);
    facts.fileName = facts.path.isEmpty() ? fallbackName : QFileInfo(facts.path).fileName();
    facts.buildVersion = buildVersion;
    facts.runtimeVersion = runtimeVersion ? QString::fromLatin1(runtimeVersion) : QString();
    // With a build version given, the library must also have reported its own version. Without
    // one, as for pugixml, the address of a function is proof enough.
    facts.present = function != nullptr && (buildVersion.isEmpty() || !facts.runtimeVersion.isEmpty());
    return facts;
}

// libcurl is opened by the first web call, not at start: until then only its
// presence is known (the loader checks the version when it opens the file),
// once loaded also the version it reports.
LibraryFacts curlLibrary()
{
    const CurlPresence curl = CurlApi::presence();
    LibraryFacts facts;
    facts.path = curl.path.isEmpty() ? QString() : QFileInfo(curl.path).absoluteFilePath();
    facts.fileName = facts.path.isEmpty() ? QString::fromLatin1(CurlApi::fileName) : QFileInfo(facts.path).fileName();
    // Both versions are set together or not at all. An empty build version makes CheckProgramFiles
    // skip the comparison while the library is not loaded.
    if (!curl.version.isEmpty()) {
        facts.buildVersion = QStringLiteral(LIBCURL_VERSION);
        facts.runtimeVersion = curl.version;
    }
    facts.present = curl.found;
    return facts;
}

// A library that nothing at start calls, so the start need not load it: when
// it is in the process its version call answers as for the others; otherwise
// its file is looked for as the dynamic linker would find it, and only its
// presence counts. Where the quick look finds none, the linker decides.
LibraryFacts libraryByName(const QString &fileName, const char *versionFunction, const QString &buildVersion)
{
    const QByteArray name = QFile::encodeName(fileName);
    // RTLD_NOLOAD gives a handle only if the library is already in the process. That handle counts
    // as a reference too, so it needs the dlclose below.
    void *handle = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) {
        // The versions stay empty here, so this library cannot be reported as a mismatch.
        if (const std::optional<QString> path = LibraryLocator::locate(fileName)) {
            LibraryFacts facts;
            facts.fileName = fileName;
            facts.path = *path;
            return facts;
        }
        handle = dlopen(name.constData(), RTLD_LAZY | RTLD_LOCAL);
    }
    if (!handle) {
        LibraryFacts facts;
        facts.fileName = fileName;
        facts.present = false;
        return facts;
    }
    using VersionCall = const char *(*)();
    // If the version function is missing, the pointer is null and library() marks the library as
    // not present, although its file was opened.
    const auto version = reinterpret_cast<VersionCall>(dlsym(handle, versionFunction));
    LibraryFacts facts =
        library(reinterpret_cast<const void *>(version), fileName, buildVersion, version ? version() : nullptr);
    // Closed only after library() has copied the version text into a QString, because the text
    // lies in the library's memory and may vanish with it.
    dlclose(handle);
    return facts;
}

QString programFilePath()
{
    // Qt knows the program's path only once an application object exists. Before that the link in
    // /proc is resolved instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
}

// A version as one number, major.minor.patch in bytes (Qt's own encoding).
int versionNumber(const QVersionNumber &v)
{
    // Version 3.45.1 becomes 0x032D01, since 45 is 2D. The number serves the message text;
    // versions are compared as QVersionNumber, where a part above 255 is not cut.
    return (v.majorVersion() << 16) | ((v.minorVersion() & 0xff) << 8) | (v.microVersion() & 0xff);
}

QString hexVersion(const QVersionNumber &v)
{
    return QString::number(versionNumber(v), 16).toUpper().rightJustified(6, u'0');
}

// A runtime that is of another major version, or older than the build.
bool mismatched(const QString &build, const QString &runtime)
{
    const QVersionNumber b = QVersionNumber::fromString(build);
    const QVersionNumber r = QVersionNumber::fromString(runtime);
    // Built with 3.40.1, a runtime 3.45.0 passes, while 3.39.4 and 4.0.0 do not. A runtime version
    // that cannot be parsed is null and counts as a mismatch.
    return r.isNull() || b.majorVersion() != r.majorVersion() || r < b;
}

MessageRequest problemBox(const QString &caption, const QString &text, const QString &button)
{
    MessageRequest box;
    box.caption = caption;
    box.text = text;
    box.icon = MessageIcon::Warning;
    box.buttons = MessageButtons::Custom;
    box.customButtons = button;
    return box;
}

MessageRequest missingFileBox(const QString &programPath, const QString &file)
{
    return problemBox(u"У нас проблема"_s,
                      u"Нарушена целостность файлов программы !||В папке из которой запущена программа:|"_s
                          + programPath + u"||Нет файла: "_s + QFileInfo(file).fileName() + u"||"_s + reinstallText,
                      u"&1. Закрыть"_s);
}

// Guards s_lfPath. An empty path means that none was set, and lfPath() then answers with the
// table's default.
QMutex s_lfMutex;
QString s_lfPath;

// Guards s_closeHandler while it is copied or replaced, not while it runs.
QMutex s_closeMutex;
MainCloseHandler s_closeHandler;

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Must compare the same fields that copyLayout copies: a field missing here could change in the
// cache without being written. Trailing blanks in the formats do not count as a difference.
bool sameLayout(const BrwSet &stored, const BrwMem &cached)
{
    return FieldText::clip(stored.DEFFORMAT) == FieldText::clip(cached.DEFFORMAT)
        && FieldText::clip(stored.CURFORMAT) == FieldText::clip(cached.CURFORMAT)
        && stored.FSETUP == cached.FSETUP && stored.GRIDCOLOR == cached.GRIDCOLOR && stored.BARCOLOR == cached.BARCOLOR
        && stored.HLINE == cached.HLINE && stored.FONTSIZE == cached.FONTSIZE && stored.FONTCOD == cached.FONTCOD
        && stored.WHEELSCROLL == cached.WHEELSCROLL;
}

// The layout and the seven look values; the reserved fields stay as they are.
void copyLayout(BrwSet &stored, const BrwMem &cached)
{
    stored.DEFFORMAT = FieldText::clip(cached.DEFFORMAT);
    stored.CURFORMAT = FieldText::clip(cached.CURFORMAT);
    stored.FSETUP = cached.FSETUP;
    stored.GRIDCOLOR = cached.GRIDCOLOR;
    stored.BARCOLOR = cached.BARCOLOR;
    stored.HLINE = cached.HLINE;
    stored.FONTSIZE = cached.FONTSIZE;
    stored.FONTCOD = cached.FONTCOD;
    stored.WHEELSCROLL = cached.WHEELSCROLL;
}

// Writes the cached layouts into lf.dat inside one transaction. When any of
// them is not written, the transaction is rolled back, the user told, and the
// error returned.
Result<void> writeLayouts(TableManagers &tables, const std::vector<TableRow<BrwMem>> &cached, int lockTimeoutSeconds)
{
    // The transaction comes first, so that a locked file waits only the
    // flush's own lock time-out.
    auto file = tables.database(BrwSet::table());
    if (!file) {
        ErrorManager::instance().throwError(file.error());
        return file.error();
    }
    Database &db = *file.value();
    Transaction tx(db, lockTimeoutSeconds);
    if (!tx.ok()) {
        showMessage(u"Нет доступа для записи настроек форматов списков !"_s);
        return tx.error();
    }
    auto saved = tables.table<BrwSet>();
    if (!saved) {
        tx.rollback();
        ErrorManager::instance().throwError(saved.error());
        return saved.error();
    }
    Table<BrwSet> &set = *saved.value();

    // Keeps the first error, which is the one returned; later ones are dropped.
    std::optional<Error> failure;
    for (const TableRow<BrwMem> &row : cached) {
        const BrwMem &mem = row.rec;
        // A row without an identifier has no key to be stored under, and one lacking either format
        // is no complete layout. Such rows are passed over without counting as failures.
        if (blank(mem.IDBROWSE) || blank(mem.CURFORMAT) || blank(mem.DEFFORMAT))
            continue;
        // A failed statement may have ended the transaction (a full disk):
        // later writes would then commit on their own, so stop here.
        if (!db.inTransaction()) {
            if (!failure)
                failure = Error(RuntimeError::DriverError, 27, u"the transaction ended early"_s);
            break;
        }
        BrwSet probe;
        // Clipped in the same way for the search and for a new record, so that trailing blanks
        // cannot lead to a second record for the same list.
        probe.IDBROWSE = FieldText::clip(mem.IDBROWSE);
        auto found = set.fetch(BrwSet::BYID, probe);
        Result<void> written;
        if (found) {
            if (sameLayout(found->rec, mem))
                continue;
            // Starts from the stored record, so that fields outside the layout keep their values.
            BrwSet changed = found->rec;
            copyLayout(changed, mem);
            written = set.update(found.value(), changed);
        } else if (found.error().code == RuntimeError::RecordNotFound) {
            BrwSet fresh;
            fresh.IDBROWSE = probe.IDBROWSE;
            copyLayout(fresh, mem);
            auto inserted = set.insert(fresh);
            if (!inserted)
                written = inserted.error();
        } else {
            // Only RecordNotFound may lead to an insert. After any other read error the record may
            // well exist, so the error is noted as a failure.
            written = found.error();
        }
        // A failed write does not stop the others; it is remembered.
        if (!written && !failure)
            failure = written.error();
    }

    // Catches a transaction that ended during the last row, after which the test inside the loop
    // did not run again.
    if (!failure && !db.inTransaction())
        failure = Error(RuntimeError::DriverError, 27, u"the transaction ended early"_s);
    if (!failure) {
        if (auto r = tx.commit(); !r)
            failure = r.error();
    }
    if (failure) {
        // One failed row discards the whole batch. The rollback comes before the message, so that
        // the file is not kept locked while the user reads it.
        tx.rollback();
        showMessage(u"Не удалось записать настройки форматов списков !"_s);
        return *failure;
    }
    return {};
}

} // namespace

namespace ProgramStartUp {

void applyLocale()
{
    RussianLocale::apply();
    // Fonts belong to GUI applications; under a plain QCoreApplication the cast gives null and
    // only the locale is applied. Just the family is replaced, so the default size stays.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font = QGuiApplication::font();
        font.setFamily(u"Arial"_s);
        QGuiApplication::setFont(font);
    }
}

QStringList defaultRequiredFiles()
{
    // The leading colon marks a Qt resource, which QFileInfo::exists can test like a file on disk.
    return {u":/help/MainMenu.htm"_s};
}

// Gathers without judging, so that installationProblem can be given any set of facts. The macros
// carry the versions of the headers used for the build, the calls those of the libraries in the
// process.
InstallationFacts installationFacts(const QStringList &requiredFiles)
{
    InstallationFacts facts;
    facts.programPath = programFilePath();
    facts.qtBuildVersion = QStringLiteral(QT_VERSION_STR);
    facts.qtRuntimeVersion = QString::fromLatin1(qVersion());

    const QString cjsonBuild = u"%1.%2.%3"_s.arg(CJSON_VERSION_MAJOR).arg(CJSON_VERSION_MINOR).arg(CJSON_VERSION_PATCH);
    // The order matters: installationProblem reports the first faulty library in this list.
    facts.libraries = {
        library(reinterpret_cast<const void *>(&sqlite3_libversion), u"libsqlite3.so.0"_s,
                QStringLiteral(SQLITE_VERSION), sqlite3_libversion()),
        curlLibrary(),
        library(reinterpret_cast<const void *>(&sodium_version_string), u"libsodium.so.23"_s,
                QStringLiteral(SODIUM_VERSION_STRING), sodium_version_string()),
        libraryByName(u"libxlsxwriter.so.4"_s, "lxw_version", QStringLiteral(LXW_VERSION)),
        libraryByName(u"libzip.so.4"_s, "zip_libzip_version", QStringLiteral(LIBZIP_VERSION)),
        libraryByName(u"libcjson.so.1"_s, "cJSON_Version", cjsonBuild),
        // pugixml has no version call: only its presence counts.
        library(reinterpret_cast<const void *>(&pugi::get_memory_allocation_function), u"libpugixml.so.1"_s, {},
                nullptr),
    };
    facts.requiredFiles = requiredFiles;
    return facts;
}

// Qt is tested first, then the libraries, then the required files, and the first problem ends the
// search. No box is shown here; checkInstallation does that.
std::optional<MessageRequest> installationProblem(const InstallationFacts &facts)
{
    if (mismatched(facts.qtBuildVersion, facts.qtRuntimeVersion))
        return problemBox(u"Нарушена целостность программы"_s, u"У нас проблема !     ."_s,
                          u"  &1. Переустановите программу ! ."_s);
    for (const LibraryFacts &lib : facts.libraries)
        if (auto box = CheckProgramFiles(facts.programPath, lib))
            return box;
    for (const QString &file : facts.requiredFiles)
        if (!QFileInfo::exists(file))
            return missingFileBox(facts.programPath, file);
    return std::nullopt;
}

bool checkInstallation(const QStringList &requiredFiles)
{
    const std::optional<MessageRequest> box = installationProblem(installationFacts(requiredFiles));
    if (!box)
        return true;
    showMessageBox(*box);
    return false;
}

bool prepareWorkingState()
{
    SetWorkDate(0);
    // mkpath also succeeds when the folder already exists, so false means that it could not be
    // created.
    return QDir(DataDictionary::dataFolder()).mkpath(u"RArchive"_s);
}

} // namespace ProgramStartUp

std::optional<MessageRequest> CheckProgramFiles(const QString &programPath, const LibraryFacts &library)
{
    // A library that was found also counts as missing when its recorded path no longer exists on
    // disk.
    if (!library.present || (!library.path.isEmpty() && !QFileInfo::exists(library.path)))
        return missingFileBox(programPath, library.path.isEmpty() ? library.fileName : library.path);
    // Without a build version there is nothing to compare, and presence alone is enough.
    if (library.buildVersion.isEmpty() || !mismatched(library.buildVersion, library.runtimeVersion))
        return std::nullopt;
    const QVersionNumber build = QVersionNumber::fromString(library.buildVersion);
    const QVersionNumber runtime = QVersionNumber::fromString(library.runtimeVersion);
    const QString libraryPath = library.path.isEmpty() ? library.fileName : library.path;
    return problemBox(u"У нас проблема"_s,
                      u"Нарушена целостность библиотек программы !|Различные версии сборки программы и библиотек.||"_s
                          + programPath + u"|Версия: 0x"_s + hexVersion(build) + u"  ( "_s + library.buildVersion
                          + u" )||"_s + libraryPath + u"|Версия: 0x"_s + hexVersion(runtime) + u"  ( "_s
                          + library.runtimeVersion + u" )||"_s + reinstallText,
                      u"&1. Закрыть"_s);
}

// Tries three places in turn: the given folder, the user's data folder and the current folder.
// Each step runs only if the one before left the folder name empty, so a path is returned in every
// case. The function opens no file; it may create the user's folder.
QString GetListFormatFile(const QString &programFolderName, const QString &fpath)
{
    QString folder = fpath.trimmed();
    // For example, "\srv\lists" becomes "/srv/lists/" and, if that folder exists, gives
    // "/srv/lists/lf.dat".
    if (!folder.isEmpty()) {
        // A backslash in a folder given to the program is a separator.
        folder.replace(u'\\', u'/');
        if (!folder.endsWith(u'/'))
            folder += u'/';
        if (!QFileInfo(folder).isDir()) {
            MessageRequest box;
            box.caption = u"Внимание !"_s;
            box.text = u"Нет доступа к папке хранения файлов с настройками форматов списков программы !|Проблемная папка: "_s
                + folder + u"||Для хранения файлов с настройками будет использована рабочая папка пользователя.|"_s;
            box.icon = MessageIcon::Warning;
            box.buttons = MessageButtons::Custom;
            box.customButtons = u"Увидел(а)"_s;
            showMessageBox(box);
            // Clearing the name sends the search on to the user's folder.
            folder.clear();
        }
    }
    if (folder.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!base.isEmpty()) {
            const QString own = base + u"/TarveloData/"_s + programFolderName + u'/';
            // The folder is created on first use; if that fails, the name stays empty and the
            // current folder is used.
            if (QFileInfo(own).isDir() || QDir().mkpath(own))
                folder = own;
        }
    }
    if (folder.isEmpty())
        return QDir::current().absoluteFilePath(u"lf.dat"_s);
    return QDir::cleanPath(QDir(folder).absoluteFilePath(u"lf.dat"_s));
}

QString GetListFormatFile(const QString &programFolderName)
{
    return GetListFormatFile(programFolderName, CommandLine::global().value(u"FPATH"));
}

QString lfPath()
{
    QMutexLocker lock(&s_lfMutex);
    // The path is copied under the lock, so another thread may set a new one at the same time.
    return s_lfPath.isEmpty() ? DataDictionary::filePath(BrwSet::table()) : s_lfPath;
}

void setLfPath(const QString &path)
{
    QMutexLocker lock(&s_lfMutex);
    s_lfPath = path;
}

// Reads the cached layouts, writes them in one transaction and empties the cache. An error while
// opening or reading the cache returns early and leaves it as it was.
Result<void> FlushListFormats(int lockTimeoutSeconds)
{
    TableManagers tables;
    // Must precede the first use of BrwSet, which is opened through these managers at this path.
    tables.setListFormatPath(lfPath());
    auto memory = tables.table<BrwMem>();
    if (!memory)
        return memory.error();
    Table<BrwMem> &cache = *memory.value();

    auto rows = cache.read(KeyRead<BrwMem>{.key = BrwMem::BYID});
    if (!rows)
        return rows.error();
    // Nothing cached: lf.dat is not even opened.
    if (rows->empty())
        return {};

    Result<void> written = writeLayouts(tables, rows.value(), lockTimeoutSeconds);
    tables.close<BrwSet>();
    // Runs after a failed write as well, so the same layouts are not tried again by the next
    // flush.
    cache.clear();
    return written;
}

void NotifyMainClose()
{
    MainCloseHandler handler;
    {
        QMutexLocker lock(&s_closeMutex);
        // Copied under the lock but called after its release: a handler that calls
        // setMainCloseHandler would otherwise wait for a mutex its own thread holds.
        handler = s_closeHandler;
    }
    if (handler)
        handler();
}

// Replaces the previous handler; an empty one turns the notification off.
void setMainCloseHandler(MainCloseHandler handler)
{
    QMutexLocker lock(&s_closeMutex);
    s_closeHandler = std::move(handler);
}
