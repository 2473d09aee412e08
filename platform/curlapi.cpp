/*
 * Binds libcurl at run time through the dynamic linker and hands out a table of its function
 * pointers. One process-wide State holds the outcome of a single attempt: load() and presence()
 * reach it through loadedLibrary(), which runs CurlApi::open under a once_flag, so a failure is
 * remembered just as a success is. open() keeps no record of its own and returns either the
 * functions or an error. isLoaded() reads the outcome without starting the attempt.
 */
#include "platform/curlapi.h"

#include <atomic>
#include <mutex>
#include <type_traits>

#include <dlfcn.h>
#include <link.h>

#include <QFile>
#include <QFileInfo>

#include "platform/librarylocator.h"
#include "platform/runtimeerrors.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct State
{
    std::once_flag once;
    CurlLibrary library;                 // written once, under `once`
    // Lets isLoaded() and presence() ask whether the attempt has finished without going through
    // call_once, which would start it.
    std::atomic_bool attempted{false};
};

State &state()
{
    // Lives until the process ends, because load() hands out a pointer into it.
    static State s;
    return s;
}

const CurlLibrary &loadedLibrary()
{
    State &s = state();
    std::call_once(s.once, [&s] {
        s.library = CurlApi::open(QString::fromLatin1(CurlApi::fileName));
        // Set after `library` is complete. The release store pairs with the acquire loads, so a
        // thread that sees true also sees the finished library.
        s.attempted.store(true, std::memory_order_release);
    });
    return s.library;
}

QString lastDlError()
{
    // Reading dlerror() also clears it, so one failure can be asked about only once.
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

QString wrongVersionText(const QString &version)
{
    return u"Не найдена библиотека libcurl нужной версии: установлена "_s
        + (version.isEmpty() ? u"неизвестная"_s : version) + u", нужна "_s + QStringLiteral(LIBCURL_VERSION)
        + u" или новее той же основной версии"_s;
}

} // namespace

Result<const CurlFunctions *> CurlApi::load()
{
    const CurlLibrary &library = loadedLibrary();
    if (library.error)
        return *library.error;
    return &library.functions;
}

bool CurlApi::isLoaded()
{
    const State &s = state();
    // `attempted` must be tested first: until it is true another thread may still be writing
    // `library.error`.
    return s.attempted.load(std::memory_order_acquire) && !s.library.error;
}

CurlPresence CurlApi::presence()
{
    if (!state().attempted.load(std::memory_order_acquire)) {
        // RTLD_NOLOAD yields a handle only for a library already resident, but still raises its
        // reference count, hence the dlclose.
        if (void *loaded = dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD)) {
            // Already in the process, brought by another library: ask it.
            dlclose(loaded);
        } else if (std::optional<QString> path = LibraryLocator::locate(QString::fromLatin1(fileName))) {
            return {true, *path, {}};
        }
    }
    const CurlLibrary &library = loadedLibrary();
    // A library refused for its version keeps its path and version, so it is reported as found;
    // load() is what tells whether it can be used.
    return {!library.path.isEmpty(), library.path, library.version};
}

CurlLibrary CurlApi::open(const QString &fileName)
{
    CurlLibrary library;
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a transfer.
    void *handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        library.error = Error(RuntimeError::NoFileError, 0,
                              u"Не найдена библиотека libcurl ("_s + fileName
                                  + u"): выполните пожалуйста переустановку программы"_s)
                            .arg(u"Detail"_s, lastDlError());
        return library;
    }
    // dlopen may have been given a bare name; the link map tells which file the linker really
    // chose.
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        library.path = QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath();
    else
        library.path = fileName;

    CurlFunctions f;
    const char *missing = nullptr;
    // Casts each address to the type of its slot and remembers the first missing name.
    auto resolve = [handle, &missing](auto &slot, const char *symbol) {
        void *address = dlsym(handle, symbol);
        if (!address && !missing)
            missing = symbol;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
    };
    resolve(f.version_info, "curl_version_info");
    resolve(f.global_init, "curl_global_init");
    resolve(f.easy_init, "curl_easy_init");
    resolve(f.easy_cleanup, "curl_easy_cleanup");
    resolve(f.easy_setopt, "curl_easy_setopt");
    resolve(f.easy_perform, "curl_easy_perform");
    resolve(f.easy_getinfo, "curl_easy_getinfo");
    resolve(f.easy_strerror, "curl_easy_strerror");
    resolve(f.slist_append, "curl_slist_append");
    resolve(f.slist_free_all, "curl_slist_free_all");
    resolve(f.mime_init, "curl_mime_init");
    resolve(f.mime_free, "curl_mime_free");
    resolve(f.mime_addpart, "curl_mime_addpart");
    resolve(f.mime_data, "curl_mime_data");
    resolve(f.mime_type, "curl_mime_type");
    resolve(f.mime_encoder, "curl_mime_encoder");
    resolve(f.mime_headers, "curl_mime_headers");
    resolve(f.mime_subparts, "curl_mime_subparts");

    // Stays 0 when the library reports nothing, which fails the major version test below. Version
    // 7.88.1 is packed as 0x075801, so shifting by 16 bits leaves 7.
    unsigned int versionNumber = 0;
    if (f.version_info) {
        const curl_version_info_data *info = f.version_info(CURLVERSION_NOW);
        if (info) {
            versionNumber = info->version_num;
            if (info->version)
                library.version = QString::fromLatin1(info->version);
        }
    }
    if (missing) {
        library.error = Error(0, 0, u"Не найдена библиотека libcurl нужной версии: в "_s + library.path
                                        + u" нет функции "_s + QString::fromLatin1(missing))
                            .arg(u"Detail"_s, lastDlError());
        dlclose(handle);
        return library;
    }
    // Options the program relies on (the protocol lists above all) are
    // unknown to older libraries, which would ignore them.
    if ((versionNumber >> 16) != LIBCURL_VERSION_MAJOR || versionNumber < LIBCURL_VERSION_NUM) {
        library.error = Error(0, 0, wrongVersionText(library.version)).arg(u"Detail"_s, library.path);
        dlclose(handle);
        return library;
    }
    // Once a process: curl_global_init is not safe to run beside transfers.
    if (const CURLcode code = f.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        library.error = Error(0, 0, u"Не удалось подготовить библиотеку libcurl (код "_s + QString::number(int(code))
                                        + u")"_s)
                            .arg(u"Detail"_s, QString::fromUtf8(f.easy_strerror(code)));
        return library;
    }
    // Copied only after every check, so a CurlLibrary with an error holds null pointers.
    library.functions = f;
    return library;
}
