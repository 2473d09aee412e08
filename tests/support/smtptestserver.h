#pragma once

#include <memory>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class QProcess;
class QTemporaryDir;

// One message as the server saved it.
struct ReceivedMail
{
    QJsonObject envelope;   // mail_from, rcpt_tos, login
    QByteArray message;     // the whole message as it arrived
};

// A real SMTP server on 127.0.0.1 (tests/support/servers/smtp_server.py on
// aiosmtpd, run with /usr/bin/python3). TLS modes use a self-signed
// certificate made by openssl at start, for 127.0.0.1 or for another name.
class SmtpTestServer
{
public:
    enum class Mode { Plain, StartTls, ImplicitTls, Stall };

    SmtpTestServer();
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // An empty user: no login asked. `certificateName` other than
    // "127.0.0.1" makes a certificate for that host name instead.
    bool start(Mode mode, const QString &user = {}, const QString &password = {}, QString *error = nullptr,
               const QString &certificateName = QStringLiteral("127.0.0.1"));
    void stop();

    quint16 port() const { return m_port; }
    QString caFile() const;
    QList<ReceivedMail> received() const;
    // The MIME tree of a message as Python's own mail parser reads it: each
    // node has "type", "headers" and, for a leaf, "filename" and "payload"
    // (decoded, in Base64); a multipart has "parts".
    QJsonObject structure(const QByteArray &message) const;
    // The decoded text of the first leaf of this type, depth first.
    static QString leafText(const QJsonObject &node, const QString &type);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
