/*
 * Starts the installer and closes the program through one replaceable object: current() returns
 * the one given to setCurrent, which must outlive its use here, or else a built-in one created on
 * first demand.
 */
#include "output/updateinstaller.h"

#include <QCoreApplication>
#include <QProcess>

#include "core/programstartup.h"

using namespace Qt::Literals::StringLiterals;

namespace {
UpdateInstaller *s_current = nullptr;
}

UpdateInstaller::~UpdateInstaller() = default;

bool UpdateInstaller::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

void UpdateInstaller::closeProgram()
{
    NotifyMainClose();
}

QString UpdateInstaller::programFile() const
{
    return QCoreApplication::applicationFilePath();
}

UpdateInstaller &UpdateInstaller::current()
{
    static UpdateInstaller real;
    return s_current ? *s_current : real;
}

void UpdateInstaller::setCurrent(UpdateInstaller *installer)
{
    s_current = installer;
}

// "/opt/app" gives "/SILENT" and "/DIR=/opt/app/"; a folder already ending in "/" is not given a
// second one.
QStringList installerArguments(const QString &programFolder)
{
    QString folder = programFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return {u"/SILENT"_s, u"/DIR="_s + folder};
}
