/*
 * Sends letters through SendMailMessage to an SMTP server run by the test, then checks both the
 * returned result and what the server recorded. A test calls serve() first, which starts the
 * server and makes the client accept its certificate authority; params() comes after it, because
 * it reads the running server's port. Deliveries are judged by the recorded envelope and by the
 * MIME tree that structure() makes of the raw message. Failures are judged by the code and text of
 * the result and by an empty server record. The settings touched on the way live outside the
 * fixture, so TearDown() removes them.
 */
#include "output/mailsender.h"

#include <atomic>

#include <curl/curl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "output/mailaccount.h"
#include "output/mailmessage.h"
#include "platform/httpclient.h"
#include "support/smtptestserver.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Plays two roles: the login name the server accepts, and in ServiceAccountTwiceOnOneText also the
// sender address of the service account.
const QString User = u"robot@service.example.ru"_s;
const QString Password = u"right password"_s;

class MailSendTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        HttpClient::caFileSetting().remove();
        MailSettings::allowPlainLogin().remove();
    }

    // Can be called again within one test: the loops below expect the server's record to hold just
    // the letters of the latest start. A failed ASSERT here leaves serve() alone, and the calling
    // test runs on.
    void serve(SmtpTestServer::Mode mode, const QString &user = User, const QString &certificateName = u"127.0.0.1"_s)
    {
        QString error;
        ASSERT_TRUE(m_server.start(mode, user, Password, &error, certificateName)) << error.toStdString();
        HttpClient::caFileSetting().setValue(m_server.caFile());
    }

    // The value of ssl follows the server mode it is paired with below: 0 is no encryption, 1 is
    // TLS from the first byte, 2 is STARTTLS. USER is filled in, so a test that wants no login
    // must clear it.
    MailParams params(int ssl) const
    {
        MailParams p;
        p.HOST = u"127.0.0.1"_s;
        p.PORT = m_server.port();
        p.SSL = quint8(ssl);
        p.CONTIME = 5;
        p.USER = User;
        p.PASS = Password;
        p.FROM = u"user@firm.example.ru"_s;
        p.POSTTO = u"Бухгалтер <buh@firm.example.ru>"_s;
        p.SUBJECT = u"Отчёт за март"_s;
        p.BODY = u"Добрый день"_s;
        return p;
    }

    // Returns a value, so it can't use ASSERT, which needs a void function; a failed open is
    // reported and the test goes on. The file is closed when f goes out of scope, so its bytes are
    // written out before the caller gets the path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QJsonObject structure(const QByteArray &message) const { return m_server.structure(message); }

    // Headers are stored as pairs of name and value. Names are compared without case, as mail
    // headers require, and the first match wins. A missing header gives an empty string, the same
    // as a header with an empty value.
    static QString header(const QJsonObject &node, const QString &name)
    {
        for (const QJsonValue &h : node[u"headers"_s].toArray())
            if (h.toArray()[0].toString().compare(name, Qt::CaseInsensitive) == 0)
                return h.toArray()[1].toString();
        return {};
    }

    SmtpTestServer m_server;
    QTemporaryDir m_dir;
};

TEST_F(MailSendTest, TlsModesLogInAndDeliver)
{
    const struct
    {
        SmtpTestServer::Mode mode;
        int ssl;
    } cases[] = {{SmtpTestServer::Mode::StartTls, 2}, {SmtpTestServer::Mode::ImplicitTls, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ssl);
        serve(c.mode);
        // The address in the last field differs from the login, so the letter still goes out under
        // FROM. ServiceAccountTwiceOnOneText passes the login itself there and gets another
        // sender.
        const MailSendResult r = SendMailMessage(params(c.ssl), {}, {30, nullptr, u"other@example.ru"_s});
        EXPECT_TRUE(r.ok) << r.text.toStdString();
        EXPECT_EQ(r.text, u"Успешная отправка сообщения на E-Mail: Бухгалтер <buh@firm.example.ru>"_s);
        const QList<ReceivedMail> mails = m_server.received();
        ASSERT_EQ(mails.size(), 1);
        // A return of 0 is no proof of a login: the server says who logged in.
        EXPECT_EQ(mails[0].envelope[u"login"_s].toString(), User);
        EXPECT_EQ(mails[0].envelope[u"mail_from"_s].toString(), u"user@firm.example.ru"_s);
        EXPECT_EQ(mails[0].envelope[u"rcpt_tos"_s].toArray(), QJsonArray{u"buh@firm.example.ru"_s});
    }
}

TEST_F(MailSendTest, FailuresSayWhyAndKeepTheFiles)
{
    // Each row breaks one thing. The plain server with ssl 2 offers no STARTTLS, and the send must
    // fail there instead of going on in clear text. An empty recipient leaves the POSTTO of
    // params() in place.
    const struct
    {
        const char *name;
        SmtpTestServer::Mode mode;
        int ssl;
        QString certificateName;
        QString password;
        QString recipient;
        int curlCode;
    } cases[] = {
        {"wrong password", SmtpTestServer::Mode::StartTls, 2, u"127.0.0.1"_s, u"wrong"_s, {}, CURLE_LOGIN_DENIED},
        {"wrong certificate name", SmtpTestServer::Mode::ImplicitTls, 1, u"wrong.example"_s, Password, {},
         CURLE_PEER_FAILED_VERIFICATION},
        {"no downgrade", SmtpTestServer::Mode::Plain, 2, u"127.0.0.1"_s, Password, {}, CURLE_USE_SSL_FAILED},
        {"refused recipient", SmtpTestServer::Mode::StartTls, 2, u"127.0.0.1"_s, Password, u"refused@firm.example.ru"_s,
         CURLE_SEND_ERROR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.mode, User, c.certificateName);
        const QString attachment = file(u"отчёт.pdf"_s, "%PDF-1.4 test");
        MailParams p = params(c.ssl);
        p.PASS = c.password;
        // Asks for the attachment to be deleted after sending, which makes its survival below a
        // real check: a failed send must not cost the user the file.
        p.DELFILE = 1;
        if (!c.recipient.isEmpty())
            p.POSTTO = c.recipient;
        const MailSendResult r = SendMailMessage(p, {attachment}, {30, nullptr, {}});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.curlCode, c.curlCode) << r.text.toStdString();
        // True in the wrong password row alone; the certificate, STARTTLS and recipient failures
        // must not be taken for a bad login.
        EXPECT_EQ(r.loginRefused, c.curlCode == CURLE_LOGIN_DENIED);
        EXPECT_TRUE(r.text.startsWith(u"Ошибка при отправке на E-Mail: "_s + p.POSTTO.trimmed() + u": "_s))
            << r.text.toStdString();
        // The text is meant for the user, so the password must not slip into it.
        EXPECT_FALSE(r.text.contains(c.password));
        EXPECT_TRUE(QFile::exists(attachment));
        EXPECT_TRUE(m_server.received().isEmpty());
    }
}

TEST_F(MailSendTest, ALoginWithoutTlsIsRefusedBeforeAnythingIsSent)
{
    serve(SmtpTestServer::Mode::Plain);
    const MailSendResult r = SendMailMessage(params(0), {}, {});
    EXPECT_FALSE(r.ok);
    // libcurl's own codes start at 0, so -1 shows that the refusal came from the sender's own
    // check and not from a transfer.
    EXPECT_EQ(r.curlCode, -1);
    EXPECT_TRUE(r.text.contains(u"без шифрования"_s)) << r.text.toStdString();
    EXPECT_TRUE(m_server.received().isEmpty());

    MailSettings::allowPlainLogin().setValue(true);
    const MailSendResult allowed = SendMailMessage(params(0), {}, {});
    EXPECT_TRUE(allowed.ok) << allowed.text.toStdString();
    // The record covers both calls since serve(), so a count of 1 also confirms that the refused
    // call delivered nothing.
    EXPECT_EQ(m_server.received().size(), 1);
}

TEST_F(MailSendTest, AStalledServerEndsWithTheOverallTimeOut)
{
    serve(SmtpTestServer::Mode::Stall, {});
    MailParams p = params(0);
    // With a user name left in, the unencrypted login would be refused at once with -1, as in the
    // test above, and the time limit would never be reached.
    p.USER.clear();
    QElapsedTimer clock;
    clock.start();
    const MailSendResult r = SendMailMessage(p, {}, {2, nullptr, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.curlCode, CURLE_OPERATION_TIMEDOUT);
    // A loose bound for slow machines: the limit passed is 2, and the check allows 20 seconds
    // before it calls the send hung.
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(MailSendTest, ServiceAccountTwiceOnOneText)
{
    serve(SmtpTestServer::Mode::StartTls);
    const MailParams p = params(2);
    // The same parameters go out twice on purpose. If the reply line were added to a shared text,
    // the second letter would carry it twice, and the count of 1 below would fail.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(SendMailMessage(p, {}, {30, nullptr, User}).ok);
    EXPECT_EQ(p.BODY, u"Добрый день"_s);
    const QList<ReceivedMail> mails = m_server.received();
    ASSERT_EQ(mails.size(), 2);
    for (const ReceivedMail &m : mails) {
        EXPECT_EQ(m.envelope[u"mail_from"_s].toString(), User);
        const QJsonObject top = structure(m.message);
        EXPECT_EQ(header(top, u"From"_s), u"Доставка почты <robot@service.example.ru>"_s);
        // The user's own address moves to Reply-To, because From and the envelope now name the
        // service account.
        EXPECT_EQ(header(top, u"Reply-To"_s), u"Пользователь Orlam <user@firm.example.ru>"_s);
        const QString text = SmtpTestServer::leafText(top, u"text/plain"_s);
        EXPECT_EQ(text.count(u"E-Mail для ответа: user@firm.example.ru"_s), 1) << text.toStdString();
    }
}

TEST_F(MailSendTest, EmbeddedPictureAndCyrillicAttachmentArriveWhole)
{
    serve(SmtpTestServer::Mode::ImplicitTls);
    // The length 8 is given outright, and the filler makes the picture long enough to be split
    // over many base64 lines. It need not be a valid image, as only its bytes are compared.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x07');
    const QByteArray pdf = "%PDF-1.4\n" + QByteArray(5000, 'x');
    MailParams p = params(1);
    p.IEMBED = 1;
    p.FDATE = 1;
    p.DELFILE = 1;
    p.BODY = u"Первая строка\r\nвторая <строка>"_s;
    const QString png = file(u"a.PNG"_s, picture);
    const QString doc = file(u"отчёт.pdf"_s, pdf);
    const MailSendResult r = SendMailMessage(p, {png, doc}, {30, nullptr, {}});
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_FALSE(QFile::exists(doc));

    const QList<ReceivedMail> mails = m_server.received();
    ASSERT_EQ(mails.size(), 1);
    const QByteArray &raw = mails[0].message;
    // Both spellings are added up, so a header written once by the program and once by libcurl
    // would give 2 and fail.
    EXPECT_EQ(raw.count("MIME-Version:") + raw.count("Mime-Version:"), 1);
    static const QRegularExpression date(
        u"\r\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [1-9]\\d? (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        u"\\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n"_s);
    // Latin-1 turns each byte into one character, so the pattern can run over the raw message
    // whatever encodings it contains.
    EXPECT_TRUE(date.match(QString::fromLatin1(raw)).hasMatch());
    EXPECT_TRUE(raw.contains("\r\nMessage-ID: <"));

    const QJsonObject top = structure(raw);
    // The expected tree is mixed(alternative(plain, related(html, image)), attachment). The
    // picture sits beside the HTML that shows it, and the PDF stays outside at the top level. The
    // sizes are asserted before the parts are indexed.
    EXPECT_EQ(top[u"type"_s].toString(), u"multipart/mixed"_s);
    EXPECT_EQ(header(top, u"Subject"_s), u"Отчёт за март"_s);
    const QJsonArray parts = top[u"parts"_s].toArray();
    ASSERT_EQ(parts.size(), 2);
    const QJsonObject alternative = parts[0].toObject();
    EXPECT_EQ(alternative[u"type"_s].toString(), u"multipart/alternative"_s);
    const QJsonArray alt = alternative[u"parts"_s].toArray();
    ASSERT_EQ(alt.size(), 2);
    EXPECT_EQ(alt[0][u"type"_s].toString(), u"text/plain"_s);
    const QJsonObject related = alt[1].toObject();
    EXPECT_EQ(related[u"type"_s].toString(), u"multipart/related"_s);
    const QJsonArray rel = related[u"parts"_s].toArray();
    ASSERT_EQ(rel.size(), 2);
    EXPECT_EQ(rel[0][u"type"_s].toString(), u"text/html"_s);
    const QString html = SmtpTestServer::leafText(related, u"text/html"_s);
    // The line break of the body becomes <br> and the angle brackets are escaped, so text typed by
    // the user can't turn into markup.
    EXPECT_TRUE(html.contains(u"Первая строка<br>вторая &lt;строка&gt;"_s)) << html.toStdString();
    const QJsonObject image = rel[1].toObject();
    EXPECT_EQ(image[u"type"_s].toString(), u"image/png"_s);
    const QString contentId = header(image, u"Content-ID"_s);
    // 36 characters are the length of a UUID without braces: 32 hexadecimal digits and 4 hyphens.
    // The HTML link uses the bare id, while the Content-ID header wraps the same id in angle
    // brackets.
    static const QRegularExpression cid(u"cid:([0-9A-F-]{36})"_s);
    const QRegularExpressionMatch m = cid.match(html);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(contentId, u"<"_s + m.captured(1) + u">"_s);
    // fromBase64 skips characters outside its alphabet by default, so the line breaks in the
    // payload do no harm.
    EXPECT_EQ(QByteArray::fromBase64(image[u"payload"_s].toString().toLatin1()), picture);

    const QJsonObject attachment = parts[1].toObject();
    EXPECT_EQ(attachment[u"type"_s].toString(), u"application/octet-stream"_s);
    EXPECT_EQ(attachment[u"filename"_s].toString(), u"отчёт.pdf"_s);
    EXPECT_EQ(QByteArray::fromBase64(attachment[u"payload"_s].toString().toLatin1()), pdf);
}

TEST_F(MailSendTest, NoRecipientAndCancelSayWhy)
{
    serve(SmtpTestServer::Mode::StartTls);
    MailParams p = params(2);
    p.POSTTO.clear();
    const MailSendResult none = SendMailMessage(p, {}, {});
    EXPECT_FALSE(none.ok);
    // The two colons in a row are expected: the address between them is empty, and the rest of the
    // message keeps its usual form.
    EXPECT_EQ(none.text, u"Ошибка при отправке на E-Mail: : не указан адрес получателя"_s);

    // The flag is set before the call, so the send has to notice it without any help from a second
    // thread. It is passed by pointer and must outlive the call.
    std::atomic_bool cancel{true};
    const MailSendResult cancelled = SendMailMessage(params(2), {}, {30, &cancel, {}});
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(m_server.received().isEmpty());
}

} // namespace
