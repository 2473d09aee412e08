/*
 * Checks how libcurl is found, loaded and refused at run time. Looking for the library gives its
 * path without bringing it into the process; loading does that and hands out one table of function
 * pointers shared by the callers. A load outlasts the test that made it, so the first test needs a
 * process where libcurl is not in yet and skips itself otherwise.
 */
#include "platform/curlapi.h"

#include <thread>
#include <vector>

#include <dlfcn.h>

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

bool curlInProcess()
{
    // RTLD_NOLOAD yields a handle only for a library already in the process, so asking does not
    // load it. Such a handle still raises the reference count, hence the dlclose.
    void *handle = dlopen(CurlApi::fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(CurlApiTest, PresenceDoesNotLoadAndLoadReportsTheVersion)
{
    if (CurlApi::isLoaded() || curlInProcess())
        GTEST_SKIP() << "libcurl was loaded by an earlier test of this process";

    const CurlPresence before = CurlApi::presence();
    EXPECT_TRUE(before.found);
    EXPECT_TRUE(QFileInfo(before.path).isFile()) << before.path.toStdString();
    EXPECT_EQ(QFileInfo(before.path).fileName(), u"libcurl.so.4"_s);
    EXPECT_EQ(before.version, QString());
    EXPECT_FALSE(CurlApi::isLoaded());
    EXPECT_FALSE(curlInProcess());

    const Result<const CurlFunctions *> api = CurlApi::load();
    ASSERT_TRUE(api.ok()) << api.error().text.toStdString();
    EXPECT_TRUE(CurlApi::isLoaded());
    EXPECT_TRUE(curlInProcess());
    const curl_version_info_data *info = (*api)->version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);

    const CurlPresence after = CurlApi::presence();
    EXPECT_TRUE(after.found);
    EXPECT_EQ(after.version, QString::fromLatin1(info->version));
    // Canonical paths are compared, since the two lookups may name the same file through different
    // symbolic links.
    EXPECT_EQ(QFileInfo(after.path).canonicalFilePath(), QFileInfo(before.path).canonicalFilePath());
}

TEST(CurlApiTest, LoadOpensOnceForAllThreads)
{
    std::vector<const CurlFunctions *> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            const Result<const CurlFunctions *> api = CurlApi::load();
            // Every thread writes its own slot and the vector keeps its size, so no lock is
            // needed; a failed load leaves nullptr there.
            seen[i] = api.ok() ? api.value() : nullptr;
        });
    for (std::thread &t : threads)
        t.join();
    ASSERT_NE(seen[0], nullptr);
    for (const CurlFunctions *f : seen)
        EXPECT_EQ(f, seen[0]);
    EXPECT_NE(seen[0]->easy_setopt, nullptr);
    EXPECT_NE(seen[0]->slist_free_all, nullptr);
}

TEST(CurlApiTest, MissingOrForeignLibraryIsReported)
{
    const CurlLibrary missing = CurlApi::open(u"libcurl-not-installed.so.4"_s);
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_EQ(missing.error->text,
              u"Не найдена библиотека libcurl (libcurl-not-installed.so.4): выполните пожалуйста переустановку программы"_s);
    EXPECT_FALSE(missing.error->argValue(u"Detail"_s).isEmpty());
    EXPECT_EQ(missing.path, QString());

    // A library that is there but is not libcurl (zlib is one of Qt's).
    const CurlLibrary foreign = CurlApi::open(u"libz.so.1"_s);
    ASSERT_TRUE(foreign.error.has_value());
    // The file was found, so its path is filled in, unlike the missing case; the refusal comes
    // from the lookup of curl_version_info.
    EXPECT_EQ(QFileInfo(foreign.path).fileName(), u"libz.so.1"_s);
    EXPECT_EQ(foreign.error->text,
              u"Не найдена библиотека libcurl нужной версии: в "_s + foreign.path + u" нет функции curl_version_info"_s);
    EXPECT_EQ(foreign.version, QString());
}

} // namespace
