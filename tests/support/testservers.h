#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// A self-signed certificate with its key, made by openssl, for a host name or
// an IP address (the name of the subject and of its alternative name).
bool makeSelfSignedCertificate(const QString &name, const QString &certFile, const QString &keyFile,
                               QString *error);

// Starts one of tests/support/servers with /usr/bin/python3 (which sees the
// distribution's packages) and reads the port it prints on its first line.
// 0 with a reason when it did not start.
quint16 startPythonServer(QProcess &process, const QString &script, const QStringList &arguments, QString *error);
