/*
 * Runs a Python SMTP server as a child process and reads back the mails it saved. start() chooses
 * the arguments, makes a certificate for the two TLS modes and keeps the port; received() then
 * loads the numbered files of the mail folder. structure() runs a separate script, and leafText()
 * walks the tree it returns. The files share one temporary folder that lives as long as the
 * object, so mails stay readable after stop(), until the next start().
 */
#include "support/smtptestserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include "support/testenvironment.h"
#include "support/testservers.h"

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
    // received() counts up from 1, so mails left by an earlier run would be taken for new ones.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    // Indexed by the value of Mode, so the order must follow the enum: ImplicitTls is 2 and gives
    // "tls".
    static const char *const modes[] = {"plain", "starttls", "tls", "stall"};
    QStringList args{u"--mode"_s, QString::fromLatin1(modes[int(mode)]), u"--out"_s, out, u"--user"_s, user,
                     u"--password"_s, password};
    if (mode == Mode::StartTls || mode == Mode::ImplicitTls) {
        const QString key = m_dir->filePath(u"key.pem"_s);
        if (!makeSelfSignedCertificate(certificateName, caFile(), key, error))
            return false;
        args << u"--cert"_s << caFile() << u"--key"_s << key;
    }
    m_process = std::make_unique<QProcess>();
    m_port = startPythonServer(*m_process, u"smtp_server.py"_s, args, error);
    // Port 0 means that startPythonServer() failed and has already filled in the error; dropping
    // the process leaves the object as stop() does.
    if (m_port == 0) {
        m_process.reset();
        return false;
    }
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
    // The first number that lacks either file ends the list: with 1 and 2 complete and only 3.json
    // present, two mails are returned.
    for (int n = 1;; ++n) {
        QFile json(out + u"/"_s + QString::number(n) + u".json"_s);
        QFile eml(out + u"/"_s + QString::number(n) + u".eml"_s);
        if (!json.open(QIODevice::ReadOnly) || !eml.open(QIODevice::ReadOnly))
            break;
        mails.append({QJsonDocument::fromJson(json.readAll()).object(), eml.readAll()});
    }
    return mails;
}

QJsonObject SmtpTestServer::structure(const QByteArray &message) const
{
    const QString path = m_dir->filePath(u"structure.eml"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(message);
    // Closing flushes the buffered bytes, so the script started next reads the whole message.
    f.close();
    QProcess py;
    py.start(u"/usr/bin/python3"_s, {sourceDir() + u"/tests/support/servers/mail_structure.py"_s, path});
    if (!py.waitForFinished(20000))
        return {};
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

QString SmtpTestServer::leafText(const QJsonObject &node, const QString &type)
{
    if (node.contains(u"parts"_s)) {
        // A null result means that this part holds no leaf of the type, and the search moves on to
        // the next part.
        for (const QJsonValue &part : node[u"parts"_s].toArray())
            if (const QString text = leafText(part.toObject(), type); !text.isNull())
                return text;
        return {};
    }
    if (node[u"type"_s].toString() != type)
        return {};
    return QString::fromUtf8(QByteArray::fromBase64(node[u"payload"_s].toString().toLatin1()));
}
