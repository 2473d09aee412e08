/*
 * Runs one blocking HTTP request through libcurl and turns the outcome into an HttpResponse with a
 * Russian text for the user. get and post fill in an HttpRequest and hand it to perform, which
 * checks it, sets the options and starts the transfer. Meanwhile libcurl calls writeBody with
 * pieces of the answer and onProgress with the counts; both work on a Transfer on perform's stack
 * and can end the transfer by their return values. The flags they leave there let
 * transferErrorText name a cause that libcurl's code alone does not tell.
 */
#include "platform/httpclient.h"

#include <memory>
#include <new>

#include <curl/curl.h>

#include <QFile>
#include <QUrl>

#include "platform/curlapi.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The state the C callbacks see. Nothing may throw out of them: they answer
// libcurl with a code that ends the transfer instead.
struct Transfer
{
    const CurlFunctions *c = nullptr;
    CURL *handle = nullptr;
    // Points at the request's function, which may itself be empty; writeBody therefore tests both
    // the pointer and the function before using it.
    const std::function<bool(int, QByteArrayView)> *sink = nullptr;
    bool sinkFailed = false;
    // Counts a piece once it passes the size check, before it is stored, so a piece the sink
    // refuses is included.
    qint64 received = 0;
    QByteArray *body = nullptr;
    qint64 maxSize = 0;
    bool tooLarge = false;
    bool outOfMemory = false;
    bool cancelled = false;
    const std::atomic_bool *cancel = nullptr;
    const HttpProgress *progress = nullptr;
};

// libcurl takes any return value other than the number of bytes offered as a failure and ends the
// transfer with CURLE_WRITE_ERROR. Each refusal sets its own flag first, since that code is the
// same for all of them.
size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    // Checked before anything is stored, so the piece that would cross the limit is dropped whole.
    // With a limit of 1000 and 900 received, a piece of 100 still fits, while one of 101 ends the
    // transfer with received left at 900.
    if (t->received + qint64(bytes) > t->maxSize) {
        t->tooLarge = true;
        return 0;
    }
    t->received += qint64(bytes);
    if (t->sink && *t->sink) {
        // Asked anew for each piece, so the sink can tell 206, the requested range, from 200, the
        // whole file, before it writes anything.
        long status = 0;
        t->c->easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
        bool taken = false;
        // An exception must not unwind through libcurl's C frames, so a throwing sink counts as
        // one that refused the piece.
        try {
            taken = (*t->sink)(int(status), QByteArrayView(data, qsizetype(bytes)));
        } catch (...) {
            taken = false;
        }
        if (!taken) {
            t->sinkFailed = true;
            return 0;
        }
        return bytes;
    }
    try {
        t->body->append(data, qsizetype(bytes));
    } catch (const std::bad_alloc &) {
        t->outOfMemory = true;
        return 0;
    }
    return bytes;
}

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. The cancel flag
// is looked at first, so a cancelled transfer makes no further progress call.
int onProgress(void *user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto *t = static_cast<Transfer *>(user);
    if (t->cancel && t->cancel->load()) {
        t->cancelled = true;
        return 1;
    }
    // libcurl passes each total before its current count, HttpProgress wants the count first, so
    // the arguments change places. A progress function that throws ends the transfer as cancelled.
    if (t->progress && *t->progress) {
        try {
            (*t->progress)(dlNow, dlTotal, ulNow, ulTotal);
        } catch (...) {
            t->cancelled = true;
            return 1;
        }
    }
    return 0;
}

// Rounded up to whole seconds, so a short time-out is not shown as 0: 1500 ms gives 2499 / 1000 =
// 2, and 30000 ms gives exactly 30.
QString seconds(int ms)
{
    return QString::number((ms + 999) / 1000);
}

// Chooses the user's text from libcurl's code, helped by what the code leaves open: the flags in t
// for a failed write, and connected for a time-out.
QString transferErrorText(CURLcode code, const HttpRequest &request, const Transfer &t, bool connected)
{
    const QString host = QUrl(request.url).host();
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return u"Адрес сервера указан с неподдерживаемым протоколом: "_s + request.url;
    case CURLE_URL_MALFORMAT:
        return u"Неправильный адрес сервера: "_s + request.url;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return u"Не удалось найти прокси-сервер"_s;
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"Не удалось найти сервер "_s + host + u": проверьте адрес и подключение к интернету"_s;
    case CURLE_COULDNT_CONNECT:
        return u"Не удалось подключиться к серверу "_s + host;
    case CURLE_OPERATION_TIMEDOUT:
        // One code serves both time limits. Without a finished connection the text names the
        // connect limit, otherwise the limit for the whole transfer.
        if (!connected)
            return u"Не удалось подключиться к серверу "_s + host + u" за "_s + seconds(request.connectTimeoutMs)
                + u" с"_s;
        return u"Сервер "_s + host + u" не ответил за отведённое время ("_s + seconds(request.timeoutMs) + u" с)"_s;
    case CURLE_WRITE_ERROR:
        if (t.tooLarge)
            return u"Ответ сервера больше допустимого размера ("_s + QString::number(request.maxResponseSize)
                + u" байт)"_s;
        if (t.outOfMemory)
            return u"Недостаточно памяти для ответа сервера"_s;
        if (t.sinkFailed)
            return u"Не удалось записать ответ сервера в файл"_s;
        return u"Не удалось принять ответ сервера"_s;
    case CURLE_OUT_OF_MEMORY:
        return u"Недостаточно памяти для сетевого запроса"_s;
    case CURLE_ABORTED_BY_CALLBACK:
        return u"Запрос отменён"_s;
    case CURLE_SSL_CONNECT_ERROR:
        return u"Не удалось установить защищённое соединение с сервером "_s + host;
    case CURLE_PEER_FAILED_VERIFICATION:
        return u"Сертификат сервера "_s + host + u" не прошёл проверку"_s;
    case CURLE_SSL_CACERT_BADFILE:
        return u"Не удалось прочитать файл корневых сертификатов: "_s
            + HttpClient::caFileSetting().value();
    case CURLE_GOT_NOTHING:
        return u"Сервер "_s + host + u" закрыл соединение, не прислав ответа"_s;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return u"Соединение с сервером "_s + host + u" прервано"_s;
    case CURLE_TOO_MANY_REDIRECTS:
        return u"Слишком много перенаправлений на сервере "_s + host;
    case CURLE_PARTIAL_FILE:
        return u"Передача данных с сервера "_s + host + u" прервана до конца ответа"_s;
    default:
        return u"Ошибка сетевого запроса (код "_s + QString::number(int(code)) + u")"_s;
    }
}

// Called for every completed transfer outside 200 to 299, so a redirect that was not followed,
// such as 302, also ends here and gets the text with the bare number.
QString httpErrorText(int status, const QString &host)
{
    QString text = u"Сервер "_s + host + u" ответил ошибкой HTTP "_s + QString::number(status);
    switch (status) {
    case 401:
        return text + u" (требуется авторизация)"_s;
    case 403:
        return text + u" (доступ запрещён)"_s;
    case 404:
        return text + u" (адрес не найден)"_s;
    case 429:
        return text + u" (слишком много запросов)"_s;
    case 500:
        return text + u" (внутренняя ошибка сервера)"_s;
    case 502:
    case 503:
    case 504:
        return text + u" (сервис недоступен)"_s;
    default:
        return text;
    }
}

} // namespace

Setting<QString> HttpClient::caFileSetting()
{
    return Setting<QString>{u"CaFile"_s, QString(), u"Http"_s, SettingKind::Config};
}

Setting<QString> HttpClient::userAgentSetting()
{
    // Some services' firewalls refuse clients that do not look like a browser.
    return Setting<QString>{u"UserAgent"_s, u"Mozilla/5.0 (X11; Linux x86_64) Mervo/1.0"_s, u"Http"_s,
                            SettingKind::Config};
}

HttpResponse HttpClient::get(const QString &url, const QList<QByteArray> &headers)
{
    HttpRequest request;
    request.url = url;
    request.headers = headers;
    return perform(request);
}

HttpResponse HttpClient::post(const QString &url, const QByteArray &body, const QList<QByteArray> &headers)
{
    HttpRequest request;
    request.url = url;
    request.method = HttpRequest::Method::Post;
    request.body = body;
    request.headers = headers;
    return perform(request);
}

// Everything that can be refused locally is refused before easy_perform, each time with a curlCode
// and an errorText but httpStatus 0. After the transfer the same fields are filled from libcurl's
// results.
HttpResponse HttpClient::perform(const HttpRequest &request)
{
    HttpResponse response;
    // libcurl is opened by the first request of the run, not at start.
    const Result<const CurlFunctions *> api = CurlApi::load();
    if (!api) {
        response.curlCode = CURLE_FAILED_INIT;
        response.errorText = api.error().text;
        response.detail = api.error().argValue(u"Detail"_s);
        return response;
    }
    const CurlFunctions &c = **api;
    // Each request has a handle of its own, so no option carries over from an earlier one; the
    // smart pointer frees it on every return.
    std::unique_ptr<CURL, decltype(c.easy_cleanup)> curl(c.easy_init(), c.easy_cleanup);
    if (!curl) {
        response.curlCode = CURLE_FAILED_INIT;
        response.errorText = u"Не удалось подготовить сетевой запрос"_s;
        return response;
    }
    CURL *h = curl.get();
    if (request.httpsOnly && !request.url.trimmed().startsWith(u"https://"_s, Qt::CaseInsensitive)) {
        response.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
        response.errorText = u"Адрес сервера указан с неподдерживаемым протоколом: "_s + request.url;
        return response;
    }

    const QByteArray url = request.url.toUtf8();
    const QString ua = request.userAgent.isEmpty() ? userAgentSetting().value() : request.userAgent;
    const QByteArray userAgent = ua.toUtf8();
    const QString caFile = caFileSetting().value();
    const QByteArray caPath = QFile::encodeName(caFile);

    std::unique_ptr<curl_slist, decltype(c.slist_free_all)> headers(nullptr, c.slist_free_all);
    bool headersOk = true;
    auto addHeader = [&c, &headers, &headersOk](const QByteArray &line) {
        // slist_append gives back the head of the list, which stays the same after the first line.
        // The old pointer is released before reset, because reset alone would free the very list
        // that is still in use. On failure it returns null and the existing list stays owned.
        if (curl_slist *next = c.slist_append(headers.get(), line.constData())) {
            (void)headers.release();
            headers.reset(next);
        } else {
            headersOk = false;
        }
    };
    for (const QByteArray &line : request.headers) {
        // A line break inside a header line would start a header of its own.
        if (line.contains('\r') || line.contains('\n')) {
            response.curlCode = CURLE_BAD_FUNCTION_ARGUMENT;
            response.errorText = u"Неправильный заголовок сетевого запроса"_s;
            return response;
        }
        addHeader(line);
    }
    if (request.method == HttpRequest::Method::Post)
        addHeader("Expect:"); // no 100-continue round trip before the body

    // The callbacks get a raw pointer to this object. It may live on the stack because
    // easy_perform returns only when the transfer is over.
    Transfer transfer;
    transfer.c = &c;
    transfer.handle = h;
    transfer.sink = &request.sink;
    transfer.body = &response.body;
    transfer.maxSize = request.maxResponseSize;
    transfer.cancel = m_cancel;
    transfer.progress = &m_progress;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    c.easy_setopt(h, CURLOPT_URL, url.constData());
    const char *protocols = request.httpsOnly ? "https" : "http,https";
    c.easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    // Keeps libcurl from using signals for its time-outs; signals concern the whole process, and
    // requests are meant to run on worker threads.
    c.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    c.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate be issued for the host in the address; VERIFYPEER
    // alone checks only the chain of trust.
    c.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        c.easy_setopt(h, CURLOPT_CAINFO, caPath.constData());
    c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    // This limit includes the connecting phase: with the defaults, 25 s spent on connecting leave
    // 95 of the 120 s for the rest.
    c.easy_setopt(h, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    if (!userAgent.isEmpty())
        c.easy_setopt(h, CURLOPT_USERAGENT, userAgent.constData());
    // A header line that could not be added stops the request here, rather than letting it go out
    // incomplete.
    if (!headersOk) {
        response.curlCode = CURLE_OUT_OF_MEMORY;
        response.errorText = u"Недостаточно памяти для сетевого запроса"_s;
        return response;
    }
    if (headers)
        c.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // libcurl follows no redirects unless told to. When it does, at most 5 are taken, and the
    // protocol list applies to each target too, so httpsOnly also holds along the way.
    if (request.followRedirects) {
        c.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        c.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
        c.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    }
    // CURLOPT_RANGE rather than a resume offset: a server that ignores the
    // range answers 200 with the whole file, which the sink is told about,
    // instead of failing the transfer.
    const QByteArray range = QByteArray::number(request.rangeFrom) + '-';
    // An offset of 1000 gives "1000-", everything from byte 1000 to the end. With 0 no range is
    // sent and the file is asked for whole.
    if (request.rangeFrom > 0)
        c.easy_setopt(h, CURLOPT_RANGE, range.constData());
    if (request.method == HttpRequest::Method::Post) {
        c.easy_setopt(h, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the bytes, so the request's body must stay
        // unchanged until easy_perform returns. The explicit size lets the body contain zero bytes
        // or be empty.
        c.easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        c.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    } else {
        c.easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    c.easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    c.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default in libcurl; without this line onProgress would not run and
    // the cancel flag would go unnoticed.
    c.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    c.easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = c.easy_perform(h);

    // Stays 0 when the transfer ended before any status line arrived.
    long status = 0;
    c.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // For HTTPS the connection stands once the TLS handshake is done.
    curl_off_t connectTime = 0;
    const bool tls = request.url.startsWith(u"https:"_s, Qt::CaseInsensitive);
    // The handshake time stays 0 for plain http, so that case asks for the TCP connect time
    // instead. A value above 0 means the connection was made.
    c.easy_getinfo(h, tls ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connectTime);

    response.curlCode = int(code);
    response.httpStatus = int(status);
    response.cancelled = transfer.cancelled;
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    response.sinkFailed = transfer.sinkFailed;
    response.received = transfer.received;
    // A failed transfer takes precedence over the status: a 404 whose body was cut off gets the
    // transfer's text. After a completed transfer with an error status the body is kept, and
    // curlCode stays 0.
    if (code != CURLE_OK) {
        // libcurl may leave the buffer empty; then its general text for the code is used.
        response.detail = QString::fromUtf8(errorBuffer[0] ? errorBuffer : c.easy_strerror(code));
        response.errorText = transferErrorText(code, request, transfer, connectTime > 0);
    } else if (status < 200 || status >= 300) {
        response.errorText = httpErrorText(int(status), QUrl(request.url).host());
    }
    return response;
}
