/*
 * Runs the outside programs behind the test servers: openssl is waited for until it ends, while a
 * Python server is left running in the caller's QProcess once its port is known. Both functions
 * report failure by their return value and write the reason only when error is not null.
 */
#include "support/testservers.h"

#include <QProcess>

#include "support/testenvironment.h"

using namespace Qt::Literals::StringLiterals;

bool makeSelfSignedCertificate(const QString &name, const QString &certFile, const QString &keyFile, QString *error)
{
    const bool ip = !name.isEmpty() && name.front().isDigit();
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                                 u"-subj"_s, u"/CN="_s + name, u"-addext"_s,
                                 u"subjectAltName="_s + (ip ? u"IP:"_s : u"DNS:"_s) + name, u"-keyout"_s, keyFile,
                                 u"-out"_s, certFile});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = u"openssl failed: "_s + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

quint16 startPythonServer(QProcess &process, const QString &script, const QStringList &arguments, QString *error)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
    process.start(u"/usr/bin/python3"_s, QStringList{sourceDir() + u"/tests/support/servers/"_s + script} + arguments);
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = u"cannot start the server: "_s + process.errorString();
        return 0;
    }
    // The port may arrive in pieces, so output is gathered up to a newline, with up to 10 seconds
    // for each wait. The loop also ends when a wait fails, and the check below then judges what
    // came.
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(10000))
        line += process.readAllStandardOutput();
    bool ok = false;
    const uint port = line.trimmed().toUInt(&ok);
    // The range is checked before narrowing to 16 bits, where 65537 would turn into 1.
    if (!ok || port == 0 || port > 65535) {
        if (error)
            *error = u"the server gave no port: "_s + QString::fromLocal8Bit(process.readAllStandardError());
        process.kill();
        process.waitForFinished(5000);
        return 0;
    }
    return quint16(port);
}
