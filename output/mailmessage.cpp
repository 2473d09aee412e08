/*
 * Turns the mail parameters and the file list into a MailPlan: envelope, headers, body and file
 * parts, without any contact with the server. planMail first refuses control characters and a
 * forbidden plain login, then settles the sender, writes the headers, sorts the files into inline
 * pictures and attachments, and builds the body last, because its form depends on whether there
 * are inline pictures. The small functions encode single header values. mailTransport also serves
 * the sending code, so both take the same TLS decision from the same parameters.
 */
#include "output/mailmessage.h"

#include <cctype>

#include <QFileInfo>
#include <QUrl>

#include "output/mailaccount.h"
#include "output/mailaddress.h"
#include "platform/fieldtext.h"
#include "platform/filehelpers.h"


using namespace Qt::Literals::StringLiterals;

namespace {

const QString DeliveryName = u"Доставка почты"_s;
const QString UserName = u"Пользователь Orlam"_s;

QByteArray headerLine(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value;
}

// The domain of the sender for the Message-ID ("localhost" when none).
QByteArray messageIdDomain(const QByteArray &address)
{
    // The cast matters: isalnum is undefined for negative values, which bytes of non-Latin UTF-8
    // text may have where char is signed. One unsuitable byte replaces the whole domain.
    const qsizetype at = address.lastIndexOf('@');
    QByteArray domain = at >= 0 ? address.mid(at + 1) : QByteArray();
    for (char c : std::as_const(domain))
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
            return "localhost";
    return domain.isEmpty() ? QByteArray("localhost") : domain;
}

} // namespace

MailTransport mailTransport(const MailParams &params)
{
    MailTransport t;
    t.url = (params.SSL == 1 ? u"smtps://"_s : u"smtp://"_s) + params.HOST.trimmed() + u":"_s
        + QString::number(params.PORT);
    t.requireTls = params.SSL != 0;
    t.connectTimeoutSeconds = params.CONTIME >= 1 && params.CONTIME <= 250 ? params.CONTIME : 30;
    t.login = !params.USER.trimmed().isEmpty();
    return t;
}

QByteArray mailDate(const QDateTime &when)
{
    // Fixed English names, because the header must not follow the user's language. `when` must be
    // valid: the day and month numbers start at 1 and index the tables directly.
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    // The sign is written apart from the digits. An offset of -12600 seconds is -210 minutes,
    // absolute 210, giving -0330; -1800 seconds gives -0030, where dividing the signed value would
    // lose the minus.
    const int offset = when.offsetFromUtc() / 60;
    const int absolute = offset < 0 ? -offset : offset;
    return QByteArray(days[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()) + ' ' + months[d.month() - 1]
        + ' ' + QByteArray::number(d.year()) + ' ' + t.toString(u"HH:mm:ss"_s).toLatin1() + ' '
        + (offset < 0 ? '-' : '+') + QString::asprintf("%02d%02d", absolute / 60, absolute % 60).toLatin1();
}

QByteArray encodedWord(const QString &text, const char *charset)
{
    // Base64 also keeps line breaks of the text out of the header. The subject relies on this, as
    // planMail does not test it for control characters.
    return QByteArray("=?") + charset + "?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray mailboxHeaderValue(const QString &text)
{
    const qsizetype open = text.indexOf(u'<');
    // This text goes into the header unencoded, so it must have passed the control character test
    // before.
    if (open < 0)
        return text.toUtf8();
    const QString name = text.left(open).trimmed();
    const QByteArray mailbox = "<" + MailboxAddress(text).toUtf8() + ">";
    return name.isEmpty() ? mailbox : encodedWord(name) + ' ' + mailbox;
}

QByteArray attachmentDisposition(const QString &fileName)
{
    // Both forms of the name are plain ASCII, so a quote or a Cyrillic letter in it cannot break
    // the header.
    const QByteArray word = encodedWord(fileName, "UTF-8");
    return "Content-Disposition: attachment; name=\"" + word + "\"; filename=\"" + word + "\"; filename*=UTF-8''"
        + QUrl::toPercentEncoding(fileName);
}

bool isPictureExtension(const QString &extension)
{
    static const QStringList pictures = {u".tif"_s, u".ico"_s, u".cmx"_s, u".wmf"_s,  u".gif"_s,
                                         u".bmp"_s, u".png"_s, u".jpeg"_s, u".jpe"_s, u".jpg"_s};
    return pictures.contains(extension.toLower());
}

QByteArray pictureContentType(const QString &extension)
{
    // Each extension that isPictureExtension accepts has its type here; a new one belongs in both
    // places.
    const QString e = extension.toLower();
    if (e == u".png"_s)
        return "image/png";
    if (e == u".gif"_s)
        return "image/gif";
    if (e == u".jpg"_s || e == u".jpeg"_s || e == u".jpe"_s)
        return "image/jpeg";
    if (e == u".bmp"_s)
        return "image/bmp";
    if (e == u".tif"_s)
        return "image/tiff";
    if (e == u".ico"_s)
        return "image/x-icon";
    if (e == u".wmf"_s)
        return "image/wmf";
    if (e == u".cmx"_s)
        return "image/x-cmx";
    return "application/octet-stream";
}

Result<MailPlan> planMail(const MailParams &params, const MailFileList &files, const QString &serviceLogin,
                          const QDateTime &now)
{
    // The raw parameters are tested, before any trimming, because the addresses reach the headers
    // and the envelope without encoding.
    const struct
    {
        const QString &text;
        const char *what;
    } addresses[] = {{params.FROM, "отправителя"}, {params.POSTTO, "получателя"}, {params.COPYTO, "копии"}};
    for (const auto &a : addresses)
        if (HasControlCharacter(a.text))
            return Error(0, 0,
                         u"Адрес e-mail "_s + QString::fromUtf8(a.what) + u" содержит недопустимые символы"_s);
    if (HasControlCharacter(params.USER) || HasControlCharacter(params.HOST))
        return Error(0, 0, u"Параметры почтового сервера содержат недопустимые символы"_s);

    const MailTransport transport = mailTransport(params);
    if (transport.login && !transport.requireTls && !MailSettings::allowPlainLogin().value())
        return Error(0, 0,
                     u"Вход на почтовый сервер без шифрования (TLS) запрещён: пароль ушёл бы открытым текстом. "
                     u"Включите TLS в настройках почты"_s);

    MailPlan plan;
    const QString from = params.FROM.trimmed();
    const QString login = serviceLogin.trimmed();
    // When the account is the service login, the message goes out under that login, and the
    // address the user chose moves to Reply-To and to a line at the end of the text. Otherwise the
    // chosen address is the sender itself.
    const bool service = !login.isEmpty() && params.USER.trimmed().compare(login, Qt::CaseInsensitive) == 0;
    QString text = FieldText::clip(params.BODY);
    QString fromText;
    QString replyTo;
    if (service) {
        fromText = DeliveryName + u"<"_s + login + u">"_s;
        replyTo = UserName + u"<"_s + from + u">"_s;
        text = text + u"\r\n\r\nE-Mail для ответа: "_s + FieldText::clip(params.FROM);
    } else {
        fromText = DeliveryName + u"<"_s + from + u">"_s;
    }
    // Taken from the From text, so the envelope and the header name the same sender.
    plan.envelopeFrom = MailboxAddress(fromText).toUtf8();

    const QString to = FieldText::clip(params.POSTTO);
    const QString cc = FieldText::clip(params.COPYTO);
    // Each field gives at most one recipient. Both may be blank: the empty list is no error here
    // but is refused by SendMailMessage.
    for (const QString &r : {to, cc})
        if (!r.trimmed().isEmpty())
            plan.recipients.append(MailboxAddress(r).toUtf8());

    plan.headers.append("MIME-Version: 1.0");
    plan.headers.append(headerLine("Date", mailDate(now)));
    plan.headers.append(headerLine("To", mailboxHeaderValue(to)));
    if (!cc.trimmed().isEmpty())
        plan.headers.append(headerLine("CC", mailboxHeaderValue(cc)));
    plan.headers.append(headerLine("From", mailboxHeaderValue(fromText)));
    plan.headers.append(headerLine("Subject", encodedWord(FieldText::clip(params.SUBJECT))));
    if (!replyTo.isEmpty())
        plan.headers.append(headerLine("Reply-To", mailboxHeaderValue(replyTo)));
    plan.headers.append(headerLine("Message-ID", "<" + NewGuidString().toLatin1() + "@"
                                                     + messageIdDomain(plan.envelopeFrom) + ">"));

    for (const QString &entry : files) {
        const QString path = entry.trimmed();
        // Folders and missing files are passed over without a message. A file that vanishes after
        // this test makes the send fail instead.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        const QFileInfo info(path);
        const QString name = info.fileName();
        // Only the part behind the last dot counts: "a.b.png" gives ".png".
        const QString extension = info.suffix().isEmpty() ? QString() : u"."_s + info.suffix();
        MailFilePart part{path, name, {}, {}};
        if (params.IEMBED != 0 && isPictureExtension(extension)) {
            part.contentId = NewGuidString();
            part.contentType = pictureContentType(extension) + "; name=\"" + name.toUtf8() + "\"";
            plan.inlineImages.append(part);
        } else {
            plan.attachments.append(part);
        }
    }

    // Needed in both cases: as the body without inline pictures, as the alternative with them.
    const QString plain = text + FieldText::clip(MailFooter(params.FDATE != 0, 1)) + u" "_s;
    if (!plan.inlineImages.isEmpty()) {
        // The text is the user's: escaped before its line breaks become tags.
        QString escaped = text.toHtmlEscaped();
        ReplaceAllNoCase(escaped, u"\r\n"_s, u"<br>"_s);
        QString html = u"<html><body><p>"_s + escaped + u"</p>"_s;
        // The cid must equal the part's Content-ID, which the MIME builder writes from the same
        // contentId.
        for (const MailFilePart &image : std::as_const(plan.inlineImages))
            html += u"<img src=\"cid:"_s + image.contentId + u"\"/>"_s;
        html += u"<p>"_s + FieldText::clip(MailFooter(params.FDATE != 0, 2)) + u"</p></body></html>"_s;
        plan.body = html;
        plan.alternative = plain;
        plan.html = true;
    } else {
        plan.body = plain;
    }
    return plan;
}
