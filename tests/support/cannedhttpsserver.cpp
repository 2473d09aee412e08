/*
 * Runs a Python HTTPS server as a child process that gives prepared answers, and reads back the
 * requests it recorded. Both forms of start follow one path: prepare stops the old server and
 * clears its log, the bodies go into files, and launch starts the script and keeps its port. The
 * certificate, bodies and log lie in one temporary folder, through which the two processes
 * exchange data. The base URL is usable only after start has returned true.
 */
#include "support/cannedhttpsserver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "support/testenvironment.h"
#include "support/testservers.h"

using namespace Qt::Literals::StringLiterals;

// Returns the first match, ignoring case as HTTP header names require. An absent header and one
// with an empty value both give an empty result.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

CannedHttpsServer::CannedHttpsServer() : m_dir(std::make_unique<QTemporaryDir>()) {}

// The server is stopped in the destructor body, before the members go, so the folder is not
// removed while the child still uses its files.
CannedHttpsServer::~CannedHttpsServer()
{
    stop();
}

// The port is 0 while no server runs, so ask for the URL again after each start.
QString CannedHttpsServer::baseUrl() const
{
    return u"https://127.0.0.1:"_s + QString::number(m_port);
}

// The certificate is self-signed, so the same file serves the server as its certificate and a
// client as the authority to trust.
QString CannedHttpsServer::caFile() const
{
    return m_dir->filePath(u"cert.pem"_s);
}

bool CannedHttpsServer::makeCertificate(QString *error)
{
    // Made once per object and kept over restarts, so a client set up with this certificate still
    // accepts the server after another start.
    if (m_haveCertificate)
        return true;
    if (!makeSelfSignedCertificate(u"127.0.0.1"_s, caFile(), m_dir->filePath(u"key.pem"_s), error))
        return false;
    m_haveCertificate = true;
    return true;
}

bool CannedHttpsServer::prepare(QString *error)
{
    // Stopping comes first, so the old process cannot add to the log after it is removed below.
    stop();
    if (!m_dir->isValid()) {
        if (error)
            *error = u"no temporary folder"_s;
        return false;
    }
    if (!makeCertificate(error))
        return false;
    // Without this, requests() would mix in entries from the previous run. On a first start there
    // is nothing to remove.
    QFile::remove(m_dir->filePath(u"requests.jsonl"_s));
    return true;
}

bool CannedHttpsServer::writeBody(const QString &fileName, const QByteArray &body, QString *error)
{
    QFile file(fileName);
    // A short write counts as a failure just like a failed open. An empty body passes, as 0 bytes
    // written equals its size.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(body) != body.size()) {
        if (error)
            *error = u"cannot write "_s + fileName;
        return false;
    }
    return true;
}

bool CannedHttpsServer::start(const CannedAnswer &answer, QString *error)
{
    if (!prepare(error))
        return false;
    const QString bodyFile = m_dir->filePath(u"body"_s);
    if (!writeBody(bodyFile, answer.body, error))
        return false;
    // This form passes on the status, body, content type and delay. The settings for a missing
    // length and for cut answers travel only in the routes table.
    return launch({u"--status"_s, QString::number(answer.status), u"--body-file"_s, bodyFile,
                   u"--content-type"_s, QString::fromLatin1(answer.contentType),
                   u"--delay"_s, QString::number(answer.delaySeconds)},
                  error);
}

bool CannedHttpsServer::start(const QMap<QByteArray, CannedAnswer> &routes, QString *error)
{
    if (!prepare(error))
        return false;
    QJsonObject table;
    int n = 0;
    for (auto it = routes.cbegin(); it != routes.cend(); ++it) {
        // Files are numbered route-1, route-2 and so on, because a route key may hold characters
        // that do not belong in a file name. The key itself goes into the table.
        const QString bodyFile = m_dir->filePath(u"route-"_s + QString::number(++n));
        if (!writeBody(bodyFile, it.value().body, error))
            return false;
        table.insert(QString::fromUtf8(it.key()),
                     QJsonObject{{u"status"_s, it.value().status},
                                 {u"body_file"_s, bodyFile},
                                 {u"content_type"_s, QString::fromLatin1(it.value().contentType)},
                                 {u"delay"_s, it.value().delaySeconds},
                                 {u"no_length"_s, it.value().noContentLength},
                                 {u"cut_after"_s, it.value().cutAfter},
                                 {u"cut_times"_s, it.value().cutTimes}});
    }
    const QString routesFile = m_dir->filePath(u"routes.json"_s);
    // The table must be complete on disk before launch, since the script receives just its path.
    if (!writeBody(routesFile, QJsonDocument(table).toJson(), error))
        return false;
    return launch({u"--routes"_s, routesFile}, error);
}

bool CannedHttpsServer::launch(const QStringList &arguments, QString *error)
{
    m_process = std::make_unique<QProcess>();
    m_port = startPythonServer(*m_process, u"https_canned_server.py"_s,
                               QStringList{u"--cert"_s, caFile(), u"--key"_s, m_dir->filePath(u"key.pem"_s),
                                           u"--record"_s, m_dir->filePath(u"requests.jsonl"_s)}
                                   + arguments,
                               error);
    // Port 0 means that the server did not start. Dropping the process here leaves the object in
    // the same state as after stop().
    if (m_port == 0) {
        m_process.reset();
        return false;
    }
    return true;
}

void CannedHttpsServer::stop()
{
    if (m_process) {
        m_process->kill();
        // kill() does not wait for the process to end, so this gives it up to 5 seconds to go
        // before its QProcess is destroyed.
        m_process->waitForFinished(5000);
        m_process.reset();
    }
    m_port = 0;
}

QList<RecordedRequest> CannedHttpsServer::requests() const
{
    QList<RecordedRequest> out;
    QFile file(m_dir->filePath(u"requests.jsonl"_s));
    // No log yet means no recorded request, so the list is empty and no error is raised. The log
    // can still be read after stop(), until the next start clears it.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The log holds one JSON object per line, and splitting after the last line break leaves
        // an empty piece to skip.
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        RecordedRequest r;
        r.method = o.value(u"method"_s).toString().toUtf8();
        r.path = o.value(u"path"_s).toString().toUtf8();
        for (const QJsonValue &h : o.value(u"headers"_s).toArray()) {
            const QJsonArray pair = h.toArray();
            // Headers are stored as name and value pairs in a list, which keeps their order and
            // any repeated names; a JSON object would lose both.
            r.headers.append({pair.at(0).toString().toUtf8(), pair.at(1).toString().toUtf8()});
        }
        // The body is logged in Base64, so arbitrary bytes survive the trip through JSON text.
        r.body = QByteArray::fromBase64(o.value(u"body"_s).toString().toLatin1());
        out.append(r);
    }
    return out;
}
