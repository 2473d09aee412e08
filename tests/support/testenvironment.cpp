#include "testenvironment.h"

#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QTemporaryDir *g_home = nullptr;

void setEnv(const char *name, const QString &value)
{
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

// Each test starts from an empty working folder inside the temporary HOME,
// so files one test writes are never seen by another.
class FreshFolderListener final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        const QString dir = g_home->path() + QStringLiteral("/work/")
            + QString::fromUtf8(info.test_suite_name()).replace(u'/', u'_') + u'.'
            + QString::fromUtf8(info.name()).replace(u'/', u'_');
        QDir().mkpath(dir);
        QDir::setCurrent(dir);
    }
};

} // namespace

void setUpTestEnvironment()
{
    g_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/mervo-test-XXXXXX"));
    const QString home = g_home->path();
    setEnv("HOME", home);
    setEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    setEnv("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    setEnv("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    setEnv("XDG_DOCUMENTS_DIR", home + QStringLiteral("/Documents"));
    // A temporary folder of this test process alone: the program's private
    // temporary folders live inside it, so tests running side by side never
    // see each other's files there.
    QDir().mkpath(home + QStringLiteral("/tmp"));
    setEnv("TMPDIR", home + QStringLiteral("/tmp"));
    ::unsetenv("QT_QPA_PLATFORMTHEME");
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QStandardPaths::setTestModeEnabled(true);
    QDir::setCurrent(home);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolderListener);
}

QString testDataDir()
{
    const QByteArray env = qgetenv("MERVO_TEST_DATA");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    return QStringLiteral(MERVO_SOURCE_ROOT "/tests/data");
}

QString sourceDir()
{
    const QByteArray env = qgetenv("MERVO_SOURCE_DIR");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    return QStringLiteral(MERVO_SOURCE_ROOT);
}
