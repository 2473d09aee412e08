#pragma once

#include <optional>

#include <curl/curl.h>

#include <QString>

#include "platform/result.h"

// The libcurl functions the program calls, resolved from the library.
struct CurlFunctions
{
    decltype(&curl_version_info) version_info = nullptr;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    // MIME messages (mail)
    decltype(&curl_mime_init) mime_init = nullptr;
    decltype(&curl_mime_free) mime_free = nullptr;
    decltype(&curl_mime_addpart) mime_addpart = nullptr;
    decltype(&curl_mime_data) mime_data = nullptr;
    decltype(&curl_mime_type) mime_type = nullptr;
    decltype(&curl_mime_encoder) mime_encoder = nullptr;
    decltype(&curl_mime_headers) mime_headers = nullptr;
    decltype(&curl_mime_subparts) mime_subparts = nullptr;
};

// One attempt to open a libcurl file.
struct CurlLibrary
{
    CurlFunctions functions;       // all set when `error` is empty
    QString path;                  // the opened file; empty when none was found
    QString version;               // as the library reports it ("7.88.1")
    std::optional<Error> error;    // why the library cannot be used
};

// libcurl as the installation check sees it.
struct CurlPresence
{
    bool found = false;
    QString path;
    // Empty while libcurl is not loaded: the loader checks the version when
    // it opens the library.
    QString version;
};

// libcurl is opened on the first web or mail call, not at start: it and the
// libraries it brings (TLS, HTTP/2, LDAP, SSH, IDN...) would cost every start
// of the program its time, and most runs never go online. The program uses
// curl's headers for its types and constants and calls the functions through
// the pointers resolved here.
class CurlApi
{
public:
    static constexpr const char *fileName = "libcurl.so.4";

    // Opens libcurl once for the process (from any thread; every call gets
    // the first answer), checks that it is of the build's major version and
    // not older, resolves the functions and runs curl_global_init. The error
    // is a Russian text for the user, the dynamic linker's own in "Detail".
    static Result<const CurlFunctions *> load();
    static bool isLoaded();

    // Whether libcurl can be loaded, without loading it when it is not yet:
    // the file the dynamic linker would take from its search folders. Where
    // the quick look finds none (a folder only the linker's cache knows) or
    // finds a file it cannot judge, the library is loaded to let the linker
    // decide.
    static CurlPresence presence();

    // The steps of load() for any file, each time anew (the handle stays
    // open on success).
    static CurlLibrary open(const QString &fileName);
};
