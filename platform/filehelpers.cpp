/*
 * Standalone helpers for new identifiers, UTF-8 conversion, splitting paths, finding folders and
 * measuring files. Temporary folders go through privateFolderIn and ensurePrivateFolder, which
 * accept a candidate only after checking its type, owner and mode. GetTempFolder tries its places
 * in order, the RAM switch, the system's temporary folder, then the user's cache, and an empty
 * text stands for failure along that path.
 */
#include "platform/filehelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include "platform/commandline.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Zero up to and including max: bounded() excludes its argument, hence max + 1. Short numbers get
// leading zeros, so 42 with width 4 gives "0042".
QString randomDigits(int width, int max)
{
    return QStringLiteral("%1").arg(static_cast<int>(QRandomGenerator::global()->bounded(max + 1)), width, 10, QChar(u'0'));
}

// A folder of this user only: created 0700, a real folder (not a link) that
// belongs to us and that nobody else may enter.
bool ensurePrivateFolder(const QString &path)
{
    // The result of mkdir is not looked at: an existing folder is the normal case, and the checks
    // below decide either way.
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    // lstat, unlike stat, describes a link itself, so a link under this name fails the S_ISDIR
    // test instead of being followed.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // A folder of mode 0755 leaves 055 here and is narrowed to 0700; one of mode 0700 leaves 0 and
    // needs no chmod.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString privateFolderIn(const QString &base)
{
    const QString folder = QDir(base).absoluteFilePath(u"mervo-%1"_s.arg(::getuid()));
    return ensurePrivateFolder(folder) ? QDir::cleanPath(folder) + u'/' : QString();
}

} // namespace

QString NewGuidString()
{
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (guid.trimmed().size() == 36)
        return guid;
    // The fixed letters fill up the groups: AB, 4 digits and CD make 8 characters, EE, 6 digits
    // and FFFF make 12.
    return u"AB"_s + randomDigits(4, 9999) + u"CD-"_s + randomDigits(4, 9999) + u'-' + randomDigits(4, 9999) + u'-'
        + randomDigits(4, 9999) + u"-EE"_s + randomDigits(6, 9999) + u"FFFF"_s;
}

QByteArray ToUTF8(const QString &text)
{
    // Only the number test and the blank test use the clipped text: "12.50  " gives "12.50", while
    // "abc  " keeps its blanks.
    const QString right = trimmedRight(text);
    if (right.isEmpty())
        return {};
    static const QRegularExpression number(u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)$"_s);
    if (number.match(right).hasMatch())
        return right.toUtf8();
    return text.toUtf8();
}

QString GetPathPart(const QString &path, int part)
{
    QString p = path.trimmed().left(255);
    QString drive;
    if (p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter()) {
        drive = p.left(2);
        p = p.mid(2);
    }
    // Without a separator -1 stays, so the folder becomes left(0), empty, and the file name
    // mid(0), the whole text.
    qsizetype lastSep = -1;
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        if (p.at(i) == u'/' || p.at(i) == u'\\') {
            lastSep = i;
            break;
        }
    }
    const QString folder = p.left(lastSep + 1);
    const QString file = p.mid(lastSep + 1);
    // Only the last point behind the last separator counts: "C:\Data\a.tar.gz" splits into "C:",
    // "\Data\", "a.tar" and ".gz".
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString name = dot >= 0 ? file.left(dot) : file;
    const QString extension = dot >= 0 ? file.mid(dot) : QString();
    switch (part) {
    case 1: return drive;
    case 2: return trimmedRight(folder);
    case 3: return trimmedRight(name);
    default: return trimmedRight(extension);
    }
}

QString GetTempFolder()
{
    const CommandLine cmd = CommandLine::global();
    if (cmd.has(u"RAM")) {
        const QString ram = cmd.value(u"RAM");
        const QFileInfo info(ram);
        if (!ram.isEmpty() && info.isDir()) {
            const QString folder = privateFolderIn(info.canonicalFilePath());
            if (!folder.isEmpty())
                return folder;
        }
    }
    QString folder = privateFolderIn(QDir::tempPath());
    if (folder.isEmpty()) {
        // The shared folder holds a stranger's folder of our name: fall back
        // to our own cache folder.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir().mkpath(cache);
        folder = privateFolderIn(cache);
    }
    return folder;
}

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

qint64 GetFileSize(const QString &name)
{
    if (name.trimmed().isEmpty())
        return 0;
    const QFileInfo info(name.trimmed());
    const QString fileName = info.fileName();
    if (fileName.contains(u'*') || fileName.contains(u'?')) {
        const QDir dir = info.dir();
        // Sorted by name, so that the first match does not depend on the directory's own order;
        // hidden entries take part.
        const QFileInfoList found = dir.entryInfoList({fileName}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                      QDir::Name);
        return found.isEmpty() ? 0 : found.first().size();
    }
    return info.exists() ? info.size() : 0;
}
