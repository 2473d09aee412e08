#pragma once

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "platform/settings.h"

// One HTTP(S) request. Headers are whole lines ("Name: value").
struct HttpRequest
{
    enum class Method { Get, Post };

    QString url;
    Method method = Method::Get;
    QList<QByteArray> headers;
    QByteArray body;                         // sent with POST
    int connectTimeoutMs = 30000;            // until the connection stands
    int timeoutMs = 120000;                  // the whole transfer
    qint64 maxResponseSize = 32 * 1024 * 1024;
    bool followRedirects = false;            // to http and https addresses only
    // Every request and every redirect over https only: an http address is
    // refused before anything is sent.
    bool httpsOnly = false;
    QString userAgent;                       // empty: the user-agent setting
    // Above 0: asks for the bytes from this offset on (a Range request, to
    // resume a cut download). The server may ignore it and send everything
    // with 200; the sink is told the status, so it can start again.
    qint64 rangeFrom = 0;
    // When set, the body goes here piece by piece instead of into
    // HttpResponse::body (a download straight into a file), with the answer's
    // HTTP status. Returning false ends the transfer as a write error.
    // maxResponseSize still caps what may arrive.
    std::function<bool(int httpStatus, QByteArrayView chunk)> sink;
};

// What came back. `curlCode` is libcurl's result code (0: the transfer
// completed, whatever the HTTP status); `errorText` is a Russian text for the
// user, empty when ok(); `detail` is libcurl's own description for logs.
struct HttpResponse
{
    int curlCode = 0;
    int httpStatus = 0;                      // 0 when no answer arrived
    QByteArray body;
    QString errorText;
    QString detail;
    bool cancelled = false;
    bool timedOut = false;
    bool sinkFailed = false;                 // the sink refused a piece
    qint64 received = 0;                     // body bytes that arrived

    bool transferred() const { return curlCode == 0; }
    bool ok() const { return curlCode == 0 && httpStatus >= 200 && httpStatus < 300; }
};

// Bytes received and expected, sent and to send; totals are 0 while unknown.
using HttpProgress = std::function<void(qint64 received, qint64 receiveTotal, qint64 sent, qint64 sendTotal)>;

// A small web client over libcurl, which the first request opens (CurlApi):
// without it every request fails with curlCode CURLE_FAILED_INIT and the
// loader's text. TLS peer and host verification are always on; the CA file
// setting, when set, replaces the system's CA store (tests point it at their
// own certificate). The user agent comes from a setting.
//
// The calls are synchronous and block until the answer, an error, the time-out
// or a cancel: run them on a worker thread, never on the GUI thread. One
// object serves one thread at a time; the cancel flag may be set from any
// thread and is looked at while the transfer runs (at least once a second).
class HttpClient
{
public:
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Called on the calling thread while the transfer runs.
    void setProgress(HttpProgress progress) { m_progress = std::move(progress); }

    HttpResponse get(const QString &url, const QList<QByteArray> &headers = {});
    HttpResponse post(const QString &url, const QByteArray &body, const QList<QByteArray> &headers = {});
    HttpResponse perform(const HttpRequest &request);

    // Configuration: a PEM file of trusted certificates (empty: the system
    // store) and the User-Agent sent with every request.
    static Setting<QString> caFileSetting();
    static Setting<QString> userAgentSetting();

private:
    const std::atomic_bool *m_cancel = nullptr;
    HttpProgress m_progress;
};
