/*
 * Sends one message through libcurl and reports the outcome as a MailSendResult. SendMailMessage
 * has the message planned, loads the libcurl functions, builds the recipient list, the headers and
 * the MIME tree, sets the options and blocks until the transfer ends. libcurl holds plain pointers
 * to the lists, the tree and the error buffer, so their owners are locals that outlive the
 * transfer. Another thread can stop it through the atomic flag in the options, which the progress
 * callback polls.
 */
#include "output/mailsender.h"

#include <memory>

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>

#include "output/mailaccount.h"
#include "output/mailmessage.h"
#include "platform/curlapi.h"
#include "platform/httpclient.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancel = static_cast<const std::atomic_bool *>(user);
    // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which is reported as
    // cancelled. Without a flag the transfer just runs on.
    return cancel && cancel->load() ? 1 : 0;
}

// The message's parts as libcurl's MIME tree. The file bytes are read here,
// so a file that goes away meanwhile cannot cut the message.
class MimeBuilder
{
public:
    MimeBuilder(const CurlFunctions &c, CURL *handle) : m_c(c), m_handle(handle) {}
    // The parts only borrow these header lists (mime_headers is called without taking ownership),
    // so the builder must live until the MIME tree is freed.
    ~MimeBuilder()
    {
        for (curl_slist *list : m_lists)
            m_c.slist_free_all(list);
    }

    // The tree is: top, holding one multipart/alternative part and then the attachments; in the
    // alternative the plain text, if any, and a multipart/related part with the body and its
    // pictures. Returns null on failure, with `error` set only when a file could not be read.
    curl_mime *build(const MailPlan &plan, QString &error)
    {
        curl_mime *top = m_c.mime_init(m_handle);
        if (!top)
            return nullptr;
        curl_mime *alternative = m_c.mime_init(m_handle);
        curl_mimepart *altPart = m_c.mime_addpart(top);
        bool ok = alternative && altPart;
        // The plain form goes first: mail programs prefer the last alternative they can show.
        if (ok && !plan.alternative.isEmpty())
            ok = textPart(alternative, plan.alternative, "text/plain; charset=UTF-8");
        curl_mime *related = ok ? m_c.mime_init(m_handle) : nullptr;
        curl_mimepart *relatedPart = related ? m_c.mime_addpart(alternative) : nullptr;
        ok = ok && relatedPart;
        if (ok)
            ok = textPart(related, plan.body, plan.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
        // Once `ok` is false no further file is opened, so `error` keeps the text of the first
        // failure.
        for (const MailFilePart &image : plan.inlineImages)
            ok = ok && filePart(related, image, image.contentType,
                                {"Content-Disposition: render", "Content-ID:<" + image.contentId.toLatin1() + ">"},
                                error);
        if (ok) {
            const QByteArray relatedType = QByteArray("multipart/related; type=\"")
                + (plan.html ? "text/html" : "text/plain") + "\"";
            ok = m_c.mime_type(relatedPart, relatedType.constData()) == CURLE_OK
                && m_c.mime_subparts(relatedPart, related) == CURLE_OK;
            // A successful mime_subparts hands the child tree to its parent. Clearing the pointer
            // keeps the clean-up below from freeing it twice.
            if (ok)
                related = nullptr; // owned by its part now
        }
        if (ok)
            ok = m_c.mime_type(altPart, "multipart/alternative") == CURLE_OK
                && headers(altPart, {"Content-Disposition: inline"})
                && m_c.mime_subparts(altPart, alternative) == CURLE_OK;
        if (ok)
            alternative = nullptr;
        for (const MailFilePart &file : plan.attachments)
            ok = ok && filePart(top, file, "application/octet-stream", {attachmentDisposition(file.name)}, error);
        // Only trees that never got a parent are still set here. Freeing `top` afterwards takes
        // the attached ones with it.
        if (related)
            m_c.mime_free(related);
        if (alternative)
            m_c.mime_free(alternative);
        if (!ok) {
            m_c.mime_free(top);
            return nullptr;
        }
        return top;
    }

private:
    bool headers(curl_mimepart *part, const QList<QByteArray> &lines)
    {
        curl_slist *list = nullptr;
        for (const QByteArray &line : lines) {
            // On failure slist_append returns null and leaves the old list alone, hence the
            // separate pointer: the lines collected so far can still be freed.
            curl_slist *next = m_c.slist_append(list, line.constData());
            if (!next) {
                if (list)
                    m_c.slist_free_all(list);
                return false;
            }
            list = next;
        }
        // Recorded before its use, so the destructor frees the list even if mime_headers fails.
        m_lists.append(list);
        return m_c.mime_headers(part, list, 0) == CURLE_OK;
    }

    bool data(curl_mimepart *part, const QByteArray &bytes, const char *type)
    {
        // mime_data copies the bytes, so the caller's temporary may go afterwards. Base64 keeps
        // 8-bit characters and long lines out of the SMTP stream.
        return m_c.mime_data(part, bytes.constData(), size_t(bytes.size())) == CURLE_OK
            && m_c.mime_type(part, type) == CURLE_OK && m_c.mime_encoder(part, "base64") == CURLE_OK;
    }

    bool textPart(curl_mime *mime, const QString &text, const char *type)
    {
        curl_mimepart *part = m_c.mime_addpart(mime);
        return part && data(part, text.toUtf8(), type);
    }

    bool filePart(curl_mime *mime, const MailFilePart &file, const QByteArray &type, const QList<QByteArray> &lines,
                  QString &error)
    {
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = u"Не удалось прочитать файл "_s + file.path;
            return false;
        }
        // The whole file is held in memory, so large attachments cost at least their size.
        const QByteArray bytes = f.readAll();
        curl_mimepart *part = m_c.mime_addpart(mime);
        return part && data(part, bytes, type.constData()) && headers(part, lines);
    }

    const CurlFunctions &m_c;
    CURL *m_handle;
    QList<curl_slist *> m_lists;
};

// Code -1 marks a failure found before the transfer, with no libcurl code behind it.
MailSendResult failure(const QString &recipient, const QString &reason, int code = -1)
{
    MailSendResult r;
    r.curlCode = code;
    r.text = u"Ошибка при отправке на E-Mail: "_s + recipient + u": "_s + reason.trimmed();
    return r;
}

} // namespace

MailSendResult SendMailMessage(const MailParams &params, const MailFileList &files, const MailSendOptions &options)
{
    const QString recipient = params.POSTTO.trimmed();
    const QString serviceLogin =
        options.serviceLogin.isEmpty() ? MailSettings::login().value() : options.serviceLogin;
    // Planned before libcurl is loaded, so a refused message never opens a connection.
    const Result<MailPlan> planned = planMail(params, files, serviceLogin);
    if (!planned)
        return failure(recipient, planned.error().text);
    const MailPlan &plan = *planned;
    if (plan.recipients.isEmpty())
        return failure(recipient, u"не указан адрес получателя"_s);

    const Result<const CurlFunctions *> api = CurlApi::load();
    if (!api) {
        MailSendResult r;
        r.curlCode = CURLE_FAILED_INIT;
        r.text = api.error().text;
        return r;
    }
    const CurlFunctions &c = **api;
    // Declared before the lists and the MIME tree, so the handle is destroyed after them.
    std::unique_ptr<CURL, decltype(c.easy_cleanup)> curl(c.easy_init(), c.easy_cleanup);
    if (!curl)
        return {};
    CURL *h = curl.get();

    const MailTransport transport = mailTransport(params);
    const QByteArray url = transport.url.toUtf8();
    const QByteArray user = params.USER.trimmed().toUtf8();
    const QByteArray pass = params.PASS.toUtf8();
    const QByteArray caFile = QFile::encodeName(HttpClient::caFileSetting().value());
    // At least 1 second, because libcurl takes 0 as no limit at all.
    const int timeout = options.timeoutSeconds > 0 ? options.timeoutSeconds : qMax(1, MailSettings::timeout().value());

    std::unique_ptr<curl_slist, decltype(c.slist_free_all)> recipients(nullptr, c.slist_free_all);
    std::unique_ptr<curl_slist, decltype(c.slist_free_all)> headers(nullptr, c.slist_free_all);
    // slist_append returns the head, which for a non-empty list is the pointer already owned. It
    // must be released first, or reset would free the list just extended. On failure the old list
    // stays owned.
    auto append = [&c](std::unique_ptr<curl_slist, decltype(c.slist_free_all)> &list, const QByteArray &line) {
        curl_slist *next = c.slist_append(list.get(), line.constData());
        if (!next)
            return false;
        (void)list.release();
        list.reset(next);
        return true;
    };
    bool ok = true;
    for (const QByteArray &r : plan.recipients)
        ok = ok && append(recipients, "<" + r + ">");
    for (const QByteArray &line : plan.headers)
        ok = ok && append(headers, line);
    // Must stand before `mime`: locals are destroyed in reverse order, so the tree goes before the
    // header lists it refers to.
    MimeBuilder builder(c, h);
    QString fileError;
    std::unique_ptr<curl_mime, decltype(c.mime_free)> mime(ok ? builder.build(plan, fileError) : nullptr,
                                                          c.mime_free);
    if (!mime)
        return failure(recipient, fileError.isEmpty() ? u"не удалось составить сообщение"_s : fileError);

    // Zeroed, so an empty detail can be told apart when libcurl writes nothing into it.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray mailFrom = "<" + plan.envelopeFrom + ">";
    c.easy_setopt(h, CURLOPT_VERBOSE, 0L);
    c.easy_setopt(h, CURLOPT_URL, url.constData());
    c.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for time-outs, which would be a danger in a program with
    // threads.
    c.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // With CURLUSESSL_ALL the transfer fails if the server offers no STARTTLS, instead of going on
    // unencrypted. The casts to long are needed because easy_setopt is variadic and reads a long.
    c.easy_setopt(h, CURLOPT_USE_SSL, long(transport.requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    c.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate carries the server's name.
    c.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file of its own libcurl keeps its default certificate store.
    if (!caFile.isEmpty())
        c.easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(transport.connectTimeoutSeconds));
    c.easy_setopt(h, CURLOPT_TIMEOUT, long(timeout));
    if (transport.login) {
        // Apart, not joined by ":": a colon in the login would cut it.
        c.easy_setopt(h, CURLOPT_USERNAME, user.constData());
        c.easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    }
    c.easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    c.easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    c.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    c.easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    // libcurl calls the progress function only when this is 0; otherwise cancelling would have no
    // effect.
    c.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    // The cast only satisfies the option's plain pointer; onProgress reads the flag as const.
    c.easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(options.cancel));

    const CURLcode code = c.easy_perform(h);
    if (code != CURLE_OK) {
        QString reason = QString::fromUtf8(c.easy_strerror(code)).trimmed();
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        // The buffer often tells more than the general text of the code; it is added only when it
        // differs.
        if (!detail.isEmpty() && detail != reason)
            reason += u" ("_s + detail + u")"_s;
        MailSendResult r = failure(recipient, reason, int(code));
        r.loginRefused = code == CURLE_LOGIN_DENIED;
        r.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
        return r;
    }
    // Reached only after success, so a failed send keeps the files for another try. The entries
    // are trimmed and tested as in planMail.
    if (params.DELFILE != 0)
        for (const QString &entry : files)
            if (const QString path = entry.trimmed(); !path.isEmpty() && QFileInfo(path).isFile())
                QFile::remove(path);
    MailSendResult r;
    r.ok = true;
    r.text = u"Успешная отправка сообщения на E-Mail: "_s + recipient;
    return r;
}
