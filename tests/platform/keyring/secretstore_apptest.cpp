/*
 * Checks a store of secrets against the real system keyring, and the mapping of keyring error
 * codes to a status and its text. The store answers through a callback, so the fixture turns a
 * call into a plain return value by running an event loop until the callback comes. The steps of
 * the first test build on each other: a key is missing, then written, read, overwritten and
 * removed.
 */
#include "platform/secretstore.h"

#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Waits for one callback of the store (the keyring answers over D-Bus).
class SecretStoreTest : public ::testing::Test
{
protected:
    SecretStore::Outcome wait(const std::function<void(SecretStore::Done)> &call)
    {
        SecretStore::Outcome got;
        bool answered = false;
        QEventLoop loop;
        call([&](const SecretStore::Outcome &o) {
            got = o;
            answered = true;
            loop.quit();
        });
        // Ends the wait after 20 seconds if no answer comes; the timer is bound to loop and is
        // dropped with it.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // The callback may come before call returns. quit() has no effect on a loop that is not
        // running yet, so exec() would then sit until the timer fires.
        if (!answered)
            loop.exec();
        EXPECT_TRUE(answered) << "the keyring gave no answer";
        return got;
    }

    // A random service name keeps the test apart from secrets already stored and from other runs.
    SecretStore m_store{u"MervoTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)};
};

TEST_F(SecretStoreTest, WriteReadOverwriteRemoveAgainstTheRealKeyring)
{
    const QString key = u"DaData/ApiKey"_s;
    // The value ends in Cyrillic letters, so reading it back also shows that non-ASCII text
    // survives.
    const QString secret = u"0123456789abcdef0123456789abcdef01234567 ключ"_s;

    const auto missing = wait([&](SecretStore::Done d) { m_store.read(key, d); });
    EXPECT_EQ(missing.status, SecretStore::Status::NotFound);
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.secret, QString());

    EXPECT_EQ(wait([&](SecretStore::Done d) { m_store.write(key, secret, d); }).status, SecretStore::Status::Ok);
    const auto read = wait([&](SecretStore::Done d) { m_store.read(key, d); });
    EXPECT_EQ(read.status, SecretStore::Status::Ok);
    EXPECT_EQ(read.secret, secret);

    // A second store of the same service sees it; another key does not.
    SecretStore other(m_store.service());
    EXPECT_EQ(wait([&](SecretStore::Done d) { other.read(key, d); }).secret, secret);
    EXPECT_EQ(wait([&](SecretStore::Done d) { other.read(u"Mail/Password"_s, d); }).status,
              SecretStore::Status::NotFound);

    EXPECT_EQ(wait([&](SecretStore::Done d) { m_store.write(key, u"second"_s, d); }).status, SecretStore::Status::Ok);
    EXPECT_EQ(wait([&](SecretStore::Done d) { m_store.read(key, d); }).secret, u"second"_s);

    EXPECT_EQ(wait([&](SecretStore::Done d) { m_store.remove(key, d); }).status, SecretStore::Status::Ok);
    EXPECT_EQ(wait([&](SecretStore::Done d) { m_store.read(key, d); }).status, SecretStore::Status::NotFound);
}

TEST(SecretStoreClassify, KeyringErrorsByWhatTheUserMustDo)
{
    const struct
    {
        int code;
        SecretStore::Status status;
    } cases[] = {
        {0, SecretStore::Status::Ok},        {1, SecretStore::Status::NotFound},
        {2, SecretStore::Status::Failed},    {3, SecretStore::Status::Locked},
        {4, SecretStore::Status::Locked},    {5, SecretStore::Status::Locked},
        {6, SecretStore::Status::NoKeyring}, {7, SecretStore::Status::NoKeyring},
        {42, SecretStore::Status::Failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SecretStore::classify(c.code), c.status);
        // The text is empty for Ok and for no other status in the table; a code outside the known
        // range, such as 42, counts as Failed.
        EXPECT_EQ(SecretStore::statusText(c.status).isEmpty(), c.status == SecretStore::Status::Ok);
    }
}

} // namespace
