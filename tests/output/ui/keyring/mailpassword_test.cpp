/*
 * Sends mail to a local StartTls server that wants a login, and follows the account password on
 * its way from the question dialog into the system keyring and out again. The sending and the
 * keyring both answer through callbacks, so the helpers wait on flags that those callbacks set.
 * The tests use the real secret store and therefore need a keyring that works.
 */
#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include "output/mailaccount.h"
#include "output/ui/mailsending.h"
#include "platform/httpclient.h"
#include "platform/secretstore.h"
#include "support/smtptestserver.h"
#include "support/waitfor.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves as the server's login, the mail user and the base of the keyring key, so the three always
// agree.
const QString Login = u"robot@service.example.ru"_s;

class MailPasswordTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        HttpClient::caFileSetting().remove();
        SecretStore store;
        stored(store);  // lets a pending write finish first
        bool done = false;
        // The removal is awaited too; otherwise the password could still be there when the next
        // test asks for it.
        store.remove(MailSettings::passwordKey(Login), [&](const SecretStore::Outcome &) { done = true; });
        waitFor([&]() { return done; });
    }

    // May be called again within a test to restart the server with another password. The CA file
    // setting is written after the start, when the server can name its file.
    void serve(const QString &password)
    {
        QString error;
        ASSERT_TRUE(m_server.start(SmtpTestServer::Mode::StartTls, Login, password, &error)) << error.toStdString();
        HttpClient::caFileSetting().setValue(m_server.caFile());
    }

    MailParams params() const
    {
        MailParams p;
        p.HOST = u"127.0.0.1"_s;
        // Read anew for each send, so a restarted server is found at its current port.
        p.PORT = m_server.port();
        p.SSL = 2;
        p.CONTIME = 5;
        p.USER = Login;
        p.FROM = u"user@firm.example.ru"_s;
        p.POSTTO = u"buh@firm.example.ru"_s;
        p.BODY = u"Текст"_s;
        return p;
    }

    // Sends from `window`, answering the password question with `typed`
    // when it comes; returns the result and whether the question came.
    std::pair<MailSendResult, bool> send(QWidget *window, const QString &typed)
    {
        MailSendResult result;
        bool done = false;
        bool asked = false;
        sendMailFrom(window, params(), {}, [&](const MailSendResult &r) {
            result = r;
            done = true;
        });
        // The dialog appears while this wait is running, so the polled condition looks for it and
        // answers it. The asked flag keeps a later poll from answering twice.
        EXPECT_TRUE(waitFor([&]() {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible() && !asked) {
                    asked = true;
                    EXPECT_EQ(d->textEchoMode(), QLineEdit::Password);
                    d->setTextValue(typed);
                    d->accept();
                }
            return done;
        }));
        return {result, asked};
    }

    static QString stored(SecretStore &store)
    {
        QString secret;
        bool done = false;
        store.read(MailSettings::passwordKey(Login), [&](const SecretStore::Outcome &o) {
            // A failed read counts as an empty password, so a missing entry and a keyring error
            // look the same to the caller.
            secret = o.ok() ? o.secret : QString();
            done = true;
        });
        waitFor([&]() { return done; });
        return secret;
    }

    SmtpTestServer m_server;
};

TEST_F(MailPasswordTest, AskedOnceKeptInTheKeyringAndForgottenWhenRefused)
{
    serve(u"first"_s);
    QWidget window;
    window.show();
    SecretStore store;

    const auto [first, askedFirst] = send(&window, u"first"_s);
    EXPECT_TRUE(first.ok) << first.text.toStdString();
    EXPECT_TRUE(askedFirst);
    // The password is written after the send has reported success, so the keyring is read
    // repeatedly until it appears.
    ASSERT_TRUE(waitFor([&]() { return stored(store) == u"first"_s; }));

    // The server would refuse the text "unused", so success here means that the stored password
    // was sent.
    const auto [second, askedSecond] = send(&window, u"unused"_s);
    EXPECT_TRUE(second.ok) << second.text.toStdString();
    EXPECT_FALSE(askedSecond);
    ASSERT_EQ(m_server.received().size(), 2);
    EXPECT_EQ(m_server.received()[1].envelope[u"login"_s].toString(), Login);

    // The account's password changed on the server: the stored one goes.
    serve(u"second"_s);
    // The stored "first" goes out without a question and is refused. The same send does not ask
    // for a new password.
    const auto [refused, askedThird] = send(&window, u"unused"_s);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.loginRefused);
    EXPECT_FALSE(askedThird);
    // The error text shown to the user must not contain the password that was tried.
    EXPECT_FALSE(refused.text.contains(u"first"_s));
    EXPECT_TRUE(waitFor([&]() { return stored(store).isEmpty(); }));
    EXPECT_TRUE(window.isEnabled());
}

} // namespace
