#include "support/smtptestserver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include "support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

SmtpTestServer::SmtpTestServer() : m_dir(std::make_unique<QTemporaryDir>()) {}

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

QString SmtpTestServer::caFile() const
{
    return m_dir->filePath(u"cert.pem"_s);
}

bool SmtpTestServer::start(Mode mode, const QString &user, const QString &password, QString *error,
                           const QString &certificateName)
{
    stop();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_dir->isValid())
        return fail(u"no temporary folder"_s);
    const QString out = m_dir->filePath(u"mail"_s);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    static const char *const modes[] = {"plain", "starttls", "tls", "stall"};
    QStringList args{sourceDir() + u"/tests/support/servers/smtp_server.py"_s, u"--mode"_s,
                     QString::fromLatin1(modes[int(mode)]), u"--out"_s, out, u"--user"_s, user,
                     u"--password"_s, password};
    if (mode == Mode::StartTls || mode == Mode::ImplicitTls) {
        const bool ip = certificateName == u"127.0.0.1"_s;
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s,
                                     u"2"_s, u"-subj"_s, u"/CN="_s + certificateName, u"-addext"_s,
                                     u"subjectAltName="_s + (ip ? u"IP:"_s : u"DNS:"_s) + certificateName,
                                     u"-keyout"_s, m_dir->filePath(u"key.pem"_s), u"-out"_s, caFile()});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return fail(u"openssl failed: "_s + QString::fromLocal8Bit(openssl.readAll()));
        args << u"--cert"_s << caFile() << u"--key"_s << m_dir->filePath(u"key.pem"_s);
    }
    m_process = std::make_unique<QProcess>();
    m_process->setReadChannel(QProcess::StandardOutput);
    m_process->start(u"/usr/bin/python3"_s, args);
    if (!m_process->waitForStarted(10000)) {
        m_process.reset();
        return fail(u"cannot start the SMTP server"_s);
    }
    QByteArray line;
    while (!line.contains('\n') && m_process->waitForReadyRead(10000))
        line += m_process->readAllStandardOutput();
    bool ok = false;
    const uint port = line.trimmed().toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        const QString why = QString::fromLocal8Bit(m_process->readAllStandardError());
        stop();
        return fail(u"the SMTP server gave no port: "_s + why);
    }
    m_port = quint16(port);
    return true;
}

void SmtpTestServer::stop()
{
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }
    m_port = 0;
}

QList<ReceivedMail> SmtpTestServer::received() const
{
    QList<ReceivedMail> mails;
    const QString out = m_dir->filePath(u"mail"_s);
    for (int n = 1;; ++n) {
        QFile json(out + u"/"_s + QString::number(n) + u".json"_s);
        QFile eml(out + u"/"_s + QString::number(n) + u".eml"_s);
        if (!json.open(QIODevice::ReadOnly) || !eml.open(QIODevice::ReadOnly))
            break;
        mails.append({QJsonDocument::fromJson(json.readAll()).object(), eml.readAll()});
    }
    return mails;
}
