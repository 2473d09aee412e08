#include "shellopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

QUrl shellOpenUrl(const QString &target)
{
    const QString t = target.trimmed().left(254);
    if (t.isEmpty())
        return {};
    // A scheme of two letters or more ("https:", "mailto:"); "C:" is a drive.
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]+:"_s);
    if (scheme.match(t).hasMatch()) {
        const QUrl url(t, QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    if (t.startsWith(u"www."_s, Qt::CaseInsensitive))
        return QUrl(u"https://"_s + t, QUrl::TolerantMode);
    QString path = t;
    path.replace(u'\\', u'/');
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(path));
}

bool ShellOpen(const QString &target, const QString &parameters)
{
    // The desktop's opener takes no parameters of its own; they are kept in
    // the interface for the callers' sake.
    Q_UNUSED(parameters);
    const QUrl url = shellOpenUrl(target);
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}
