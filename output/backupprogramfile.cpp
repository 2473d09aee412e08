/*
 * Copies the program file into the Undo folder in 64 KB pieces, then writes the ini file with both
 * day numbers. The ini comes last, after the copy is committed, so a failed copy leaves no new ini
 * describing it. Each failed step ends the function with false, except setting the permissions,
 * whose result is not checked.
 */
#include "output/backupprogramfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

bool BackupProgramFile(const QString &programFile, const QString &dataFolder, DayNumber dateOld,
                       DayNumber dateNew)
{
    const QFileInfo program(programFile);
    QDir data(dataFolder);
    // mkpath also succeeds when the folder is already there, so repeated backups pass.
    if (!program.isFile() || !data.mkpath(u"Undo"_s))
        return false;
    const QString undo = data.filePath(u"Undo"_s);

    QFile in(program.filePath());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    WholeFile copy(undo + u'/' + program.fileName());
    if (!copy.open())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!copy.write(QByteArrayView(buffer, n)))
            return false;
    }
    if (!copy.commit())
        return false;
    // The copy keeps the program's permissions, so it can be run again.
    QFile::setPermissions(copy.fileName(), program.permissions());

    const QByteArray ini = "[Version]\r\nDateOld=" + QByteArray::number(dateOld) + "\r\nDateNew="
        + QByteArray::number(dateNew) + "\r\n";
    return bool(WholeFile::write(undo + u"/UndoInfo.ini"_s, ini));
}
