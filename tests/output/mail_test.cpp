/*
 * Checks how mail is prepared before sending: address checks, text replacement, transport
 * settings, dates and the full plan of headers, recipients, body and attachments. Planning takes
 * the parameters, the file list and the address of a service account, and returns either a plan or
 * an error, so tests make sure it succeeded before they look inside. Nothing is sent here, as the
 * checks read the plan alone. The switch that permits a login without encryption is a stored
 * setting, so its fixture removes it after each test.
 */
#include "output/mailaccount.h"
#include "output/mailaddress.h"
#include "output/mailmessage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(CheckEMailTest, AcceptsTheUsualFormsAndRefusesTheRest)
{
    // 0 means accepted and 1 refused. A blank text gives 0, so a caller that needs an address has
    // to test for that itself. In "a@bcde" the c takes the place of the dot, with b before it and
    // de as the ending; "a@bcd" is one letter short. For the same reason one odd character between
    // host parts passes and two in a row do not.
    const struct
    {
        QString address;
        int expected;
    } cases[] = {
        {u""_s, 0},
        {u"   "_s, 0},
        {u"a"_s, 1},
        {u"ab"_s, 1},
        {u"ivan.petrov@mail.example.ru"_s, 0},
        {u"  Ivan_P-1@Mail.Ru  "_s, 0},
        {u"иван@почта.рф"_s, 0},
        {u"user@host.info"_s, 0},
        {u"no-at-sign.ru"_s, 1},
        {u"a b@mail.ru"_s, 1},
        {u"a,b@mail.ru"_s, 1},
        {u"a+b@mail.ru"_s, 1},
        {u"user@mail.ru1"_s, 1},
        {u"@mail.ru"_s, 1},
        // "." of the pattern stands for any character.
        {u"a@bcde"_s, 0},
        {u"a@bcd"_s, 1},
        {u"user@mail.museum"_s, 0},
        {u"user@mail ru.com"_s, 0},
        {u"user@mail@ru.com"_s, 0},
        {u"user@mail  ru.com"_s, 1},
        {u"user@.ru"_s, 1},
        // Ё stands outside А-Я.
        {u"ёж@mail.ru"_s, 1},
        // Control characters never pass: a line break would start a header.
        {u"a@b.ru\nBcc:x@y.ru"_s, 1},
        {u"a@b.ru\r\nBcc: x@y.ru"_s, 1},
        {u"a@b\t.ru"_s, 1},
        {u"a@b.ru\u2028"_s, 1},
    };
    for (const auto &c : cases) {
        // The address itself labels a failure, as the rows have no names.
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(CheckEMail(c.address), c.expected);
    }
}

TEST(CheckEMailTest, AFailingLongTextAnswersAtOnce)
{
    // 254 characters that a backtracking matcher would take ages to refuse.
    QString text = u"a@"_s;
    // The text grows by two characters from 2, so the loop ends at 254, one more than its limit.
    while (text.size() < 253)
        text += u"a."_s;
    // Cutting to 253 drops the last dot, so the text ends in ".a1" and fails at its very last
    // character, after everything before it has matched.
    text = text.left(253) + u"1"_s;
    ASSERT_EQ(text.size(), 254);
    EXPECT_EQ(CheckEMail(text), 1);
    // The same text with a letter at the end passes, which shows that the last character alone
    // decided the refusal.
    EXPECT_EQ(CheckEMail(text.left(253) + u"a"_s), 0);
}

TEST(ReplaceAllNoCaseTest, ReplacesEveryMatchOnce)
{
    // Trailing spaces of the search text and of the replacement are dropped: "abc " finds "Abc"
    // and leaves the space after it. A search of spaces becomes empty and changes nothing. A line
    // break is no space and is still searched for. Inserted text is not searched again, so three
    // letters doubled give six and the loop ends.
    const struct
    {
        QString text, search, replacement, expected;
    } cases[] = {
        {u"a\r\nb\r\nc"_s, u"\r\n"_s, u"<br>"_s, u"a<br>b<br>c"_s},
        {u"Abc aBC"_s, u"abc "_s, u"x"_s, u"x x"_s},
        {u"aaa"_s, u"a"_s, u"aa"_s, u"aaaaaa"_s},
        {u"Привет ПРИВЕТ"_s, u"привет"_s, u"мир  "_s, u"мир мир"_s},
        {u"text"_s, u"   "_s, u"x"_s, u"text"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        ReplaceAllNoCase(text, c.search, c.replacement);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(MailTransportTest, SchemeTlsAndConnectTimeOut)
{
    // Mode 0 is plain, 1 uses the smtps scheme, and 2 keeps the smtp scheme but requires TLS; the
    // unknown 7 is treated like 2. Time-outs from 1 to 250 seconds are kept, while 0 and 251
    // become 30.
    const struct
    {
        int ssl, contime;
        QString url;
        bool tls;
        int seconds;
    } cases[] = {
        {0, 0, u"smtp://smtp.example.ru:25"_s, false, 30},
        {1, 1, u"smtps://smtp.example.ru:25"_s, true, 1},
        {2, 250, u"smtp://smtp.example.ru:25"_s, true, 250},
        {7, 251, u"smtp://smtp.example.ru:25"_s, true, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ssl);
        MailParams p;
        // The spaces around the host must not reach the URL.
        p.HOST = u"  smtp.example.ru "_s;
        p.PORT = 25;
        p.SSL = quint8(c.ssl);
        p.CONTIME = quint8(c.contime);
        const MailTransport t = mailTransport(p);
        EXPECT_EQ(t.url, c.url);
        EXPECT_EQ(t.requireTls, c.tls);
        EXPECT_EQ(t.connectTimeoutSeconds, c.seconds);
    }
}

TEST(MailDateTest, EnglishNamesDayWithoutZeroAndOffset)
{
    // A fixed offset keeps the expected text independent of the time zone of the machine.
    const QDateTime moscow(QDate(2026, 3, 5), QTime(14, 3, 9), QTimeZone(3 * 3600));
    EXPECT_EQ(mailDate(moscow), QByteArray("Thu, 5 Mar 2026 14:03:09 +0300"));
    // 3 hours and 1800 seconds west make -0330, which covers both the sign and the minutes of an
    // offset.
    const QDateTime west(QDate(2025, 12, 28), QTime(0, 0, 0), QTimeZone(-(3 * 3600 + 1800)));
    EXPECT_EQ(mailDate(west), QByteArray("Sun, 28 Dec 2025 00:00:00 -0330"));
}

class MailPlanTest : public ::testing::Test
{
protected:
    // Without this a permission granted in one test would let plain logins pass in the next.
    void TearDown() override { MailSettings::allowPlainLogin().remove(); }

    // A complete set that plans without error: TLS is required, and the login differs from the
    // sender. Each call builds a new object, so a test may change a field without touching the
    // others.
    static MailParams params()
    {
        MailParams p;
        p.HOST = u"127.0.0.1"_s;
        p.PORT = 25;
        p.SSL = 2;
        p.USER = u"robot@service.example.ru"_s;
        p.PASS = u"secret"_s;
        p.FROM = u"user@firm.example.ru"_s;
        p.POSTTO = u"Бухгалтер <buh@firm.example.ru>"_s;
        p.SUBJECT = u"Отчёт"_s;
        p.BODY = u"Добрый день"_s;
        return p;
    }

    // Returns the value after the colon and space of the first header with that name. A missing
    // header gives an empty array, the same as a header without a value.
    static QByteArray header(const MailPlan &plan, const QByteArray &name)
    {
        for (const QByteArray &h : plan.headers)
            if (h.startsWith(QByteArray(name + ": ")))
                return h.mid(name.size() + 2);
        return {};
    }
};

TEST_F(MailPlanTest, ServiceAccountKeepsTheCallersTextAndAddsTheReplyLineOnce)
{
    const MailParams p = params();
    // The plan is made twice from the same parameters, to show that the reply line is not written
    // back into them and added again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const Result<MailPlan> plan = planMail(p, {}, u"robot@service.example.ru"_s);
        ASSERT_TRUE(plan.ok());
        // The login is the service account, so the letter goes out under that address and the
        // user's own address moves to Reply-To and to the end of the body.
        EXPECT_EQ(plan->envelopeFrom, QByteArray("robot@service.example.ru"));
        EXPECT_EQ(header(*plan, "From"), encodedWord(u"Доставка почты"_s) + " <robot@service.example.ru>");
        EXPECT_EQ(header(*plan, "Reply-To"), encodedWord(u"Пользователь Orlam"_s) + " <user@firm.example.ru>");
        EXPECT_EQ(plan->body.count(u"E-Mail для ответа: user@firm.example.ru"_s), 1);
        EXPECT_TRUE(plan->body.startsWith(u"Добрый день\r\n\r\nE-Mail для ответа: user@firm.example.ru\r\n"_s));
        EXPECT_EQ(plan->recipients, QList<QByteArray>{"buh@firm.example.ru"});
    }
    EXPECT_EQ(p.BODY, u"Добрый день"_s);

    // Here the login is the user's own address and not the service account, so there is no one
    // else to answer and both reply hints are left out.
    MailParams own = p;
    own.USER = u"user@firm.example.ru"_s;
    const Result<MailPlan> plan = planMail(own, {}, u"robot@service.example.ru"_s);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan->envelopeFrom, QByteArray("user@firm.example.ru"));
    EXPECT_EQ(header(*plan, "Reply-To"), QByteArray());
    EXPECT_FALSE(plan->body.contains(u"E-Mail для ответа"_s));
}

TEST_F(MailPlanTest, HeadersInOrderWithOneMimeVersion)
{
    MailParams p = params();
    p.COPYTO = u"copy@firm.example.ru"_s;
    const Result<MailPlan> plan = planMail(p, {}, u"robot@service.example.ru"_s);
    ASSERT_TRUE(plan.ok());
    // Names are collected in order and with repeats, so the comparison catches a second
    // MIME-Version as well as a wrong order.
    QStringList names;
    for (const QByteArray &h : plan->headers)
        names.append(QString::fromLatin1(h.left(h.indexOf(':'))));
    EXPECT_EQ(names, (QStringList{u"MIME-Version"_s, u"Date"_s, u"To"_s, u"CC"_s, u"From"_s, u"Subject"_s,
                                  u"Reply-To"_s, u"Message-ID"_s}));
    EXPECT_EQ(header(*plan, "Subject"), encodedWord(u"Отчёт"_s));
    EXPECT_EQ(header(*plan, "To"), encodedWord(u"Бухгалтер"_s) + " <buh@firm.example.ru>");
    EXPECT_EQ(header(*plan, "CC"), QByteArray("copy@firm.example.ru"));
    // The envelope takes bare addresses without display names, and the copy address is among them
    // because a CC header alone delivers nothing.
    EXPECT_EQ(plan->recipients, (QList<QByteArray>{"buh@firm.example.ru", "copy@firm.example.ru"}));
}

TEST_F(MailPlanTest, ControlCharactersInAnyAddressAreRefused)
{
    // The line break would end the header and start a Bcc of its own.
    const QString injected = u"a@b.ru\r\nBcc: x@y.ru"_s;
    // A pointer to member puts the bad text into one field at a time. The others stay valid, so
    // each refusal is due to that field.
    for (QString MailParams::*field : {&MailParams::FROM, &MailParams::POSTTO, &MailParams::COPYTO}) {
        MailParams p = params();
        p.*field = injected;
        const Result<MailPlan> plan = planMail(p, {}, u"robot@service.example.ru"_s);
        ASSERT_FALSE(plan.ok());
        EXPECT_TRUE(plan.error().text.contains(u"недопустимые символы"_s));
    }
}

TEST_F(MailPlanTest, LoginWithoutTlsIsRefusedUnlessAllowed)
{
    MailParams p = params();
    // No encryption, while the parameters still hold a login.
    p.SSL = 0;
    const Result<MailPlan> refused = planMail(p, {}, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().text.contains(u"без шифрования"_s));
    MailSettings::allowPlainLogin().setValue(true);
    EXPECT_TRUE(planMail(p, {}, {}).ok());
    // The permission is withdrawn before the last check, so that its success comes from the
    // missing login and not from the setting.
    MailSettings::allowPlainLogin().setValue(false);
    // Without a user name there is no login, and no password would cross an open connection.
    p.USER.clear();
    EXPECT_TRUE(planMail(p, {}, {}).ok());
}

TEST_F(MailPlanTest, TheHtmlBodyEscapesTheTextBeforeItsLineBreaks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The capital extension checks that images are recognised whatever the case of their ending.
    const QString png = dir.filePath(u"a.PNG"_s);
    const QString pdf = dir.filePath(u"b.pdf"_s);
    for (const QString &f : {png, pdf}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    MailParams p = params();
    p.BODY = u"1 < 2 & <b>\r\nвторая строка"_s;
    p.IEMBED = 1;
    // The list mixes four kinds: an image to embed, a blank name, a missing file and a document.
    // The blank and the missing one are passed over without an error.
    const Result<MailPlan> plan = planMail(p, {png, u" "_s, dir.filePath(u"gone.png"_s), pdf}, {});
    ASSERT_TRUE(plan.ok());
    ASSERT_TRUE(plan->html);
    // Escaping has to come before the line breaks are turned into tags, or the inserted tags would
    // be escaped too and show up as text.
    EXPECT_TRUE(plan->body.startsWith(u"<html><body><p>1 &lt; 2 &amp; &lt;b&gt;<br>вторая строка</p>"_s));
    ASSERT_EQ(plan->inlineImages.size(), 1);
    // The identifier in the body must equal the one on the image part, as a mail program uses it
    // to find the picture.
    EXPECT_TRUE(plan->body.contains(u"<img src=\"cid:"_s + plan->inlineImages[0].contentId + u"\"/>"_s));
    EXPECT_EQ(plan->inlineImages[0].contentType, QByteArray("image/png; name=\"a.PNG\""));
    ASSERT_EQ(plan->attachments.size(), 1);
    EXPECT_EQ(plan->attachments[0].name, u"b.pdf"_s);
    // The plain alternative keeps the text unescaped and with its own line breaks.
    EXPECT_TRUE(plan->alternative.startsWith(u"1 < 2 & <b>\r\nвторая строка\r\n\r\n"_s));

    // Without embedding the letter stays plain text and the image becomes an ordinary attachment,
    // so both files are counted there.
    p.IEMBED = 0;
    const Result<MailPlan> plain = planMail(p, {png, pdf}, {});
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(plain->html);
    EXPECT_EQ(plain->alternative, QString());
    EXPECT_EQ(plain->attachments.size(), 2);
}

TEST(MailFooterTest, PlainAndHtmlWithAndWithoutDate)
{
    const QString rule(73, u'-');
    // The first argument selects HTML, the second the kind of footer: 1 gives the text with the
    // web address between two rules, 2 adds the time of sending.
    const QString plain = MailFooter(false, 1);
    EXPECT_EQ(plain, u"\r\n\r\n"_s + rule + u"\r\n"_s + MailSettings::footerLine().value()
                         + u"\r\nвсегда доступны на сайте "_s + MailSettings::footerWebAddress().value() + u"\r\n"_s
                         + rule);
    const QString dated = MailFooter(true, 2);
    // The time changes with every run, so a pattern checks its form. The space before the end
    // belongs to the footer.
    static const QRegularExpression tail(
        u"<br>-{73}<br>Дата и время отправки сообщения: \\d\\d\\.\\d\\d\\.\\d{4} \\(\\d\\d:\\d\\d:\\d\\d\\) $"_s);
    EXPECT_TRUE(tail.match(dated).hasMatch()) << dated.toStdString();
    EXPECT_TRUE(dated.startsWith(u"<br><br>"_s));
}

TEST(AttachmentNameTest, EncodedWordAndUtf8FileName)
{
    // The name is given three times: twice as an encoded word and once in the extended form, where
    // each UTF-8 byte outside ASCII is percent-encoded. The first letter becomes %D0%BE, while
    // ".pdf" stays as it is.
    EXPECT_EQ(attachmentDisposition(u"отчёт.pdf"_s),
              QByteArray("Content-Disposition: attachment; name=\"") + encodedWord(u"отчёт.pdf"_s, "UTF-8")
                  + "\"; filename=\"" + encodedWord(u"отчёт.pdf"_s, "UTF-8")
                  + "\"; filename*=UTF-8''%D0%BE%D1%82%D1%87%D1%91%D1%82.pdf");
}

} // namespace
