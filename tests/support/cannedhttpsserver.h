#pragma once

#include <memory>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class QProcess;
class QTemporaryDir;

// The answer a CannedHttpsServer gives to every request.
struct CannedAnswer
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/xml; charset=utf-8";
    double delaySeconds = 0;  // before the answer: longer than a client's time-out makes a stall
    // By path only: no Content-Length (the body ends when the connection does).
    bool noContentLength = false;
    // By path only: the first `cutTimes` answers send `cutAfter` bytes of the
    // body, announced whole, and drop the connection.
    int cutAfter = -1;
    int cutTimes = 0;
};

// One request as it reached the server.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of the first header of that name (case-insensitive); empty when none.
    QByteArray header(const QByteArray &name) const;
};

// A real HTTPS server on 127.0.0.1 (tests/support/servers/https_canned_server.py,
// run with /usr/bin/python3) with a self-signed certificate for 127.0.0.1 made
// at start. Point the client's CA file at caFile(): verification stays on.
class CannedHttpsServer
{
public:
    CannedHttpsServer();
    ~CannedHttpsServer();
    CannedHttpsServer(const CannedHttpsServer &) = delete;
    CannedHttpsServer &operator=(const CannedHttpsServer &) = delete;

    // Starts the server (a running one is stopped first); false with a reason
    // when the certificate or the server could not be made.
    bool start(const CannedAnswer &answer, QString *error = nullptr);
    // Starts a server that answers by path: a request's path with its query,
    // else without it, picks the answer ("/api/v2/version"); any other path
    // gets 404 with an empty body. One server so serves several requests.
    bool start(const QMap<QByteArray, CannedAnswer> &routes, QString *error = nullptr);
    void stop();

    quint16 port() const { return m_port; }
    // "https://127.0.0.1:<port>"
    QString baseUrl() const;
    // The certificate to trust (PEM).
    QString caFile() const;
    // Every request received so far, in order.
    QList<RecordedRequest> requests() const;

private:
    bool makeCertificate(QString *error);
    bool prepare(QString *error);
    bool launch(const QStringList &arguments, QString *error);
    bool writeBody(const QString &fileName, const QByteArray &body, QString *error);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    bool m_haveCertificate = false;
};
