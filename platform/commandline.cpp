/*
 * Splits arguments of the form NAME=value into an ordered list, searched from the front, and keeps
 * one shared instance behind a read-write lock.
 */
#include "commandline.h"

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace {

QReadWriteLock g_lock;
CommandLine g_global;

QString unquoted(QStringView value)
{
    QStringView v = value.trimmed();
    // The length test keeps a lone quote from counting as both ends of a pair.
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const qsizetype eq = argument.indexOf(u'=');
        // Skips arguments without "=" (-1) and those starting with it (0). The first "=" splits,
        // so A=b=c gives the value b=c.
        if (eq <= 0)
            continue;
        const QStringView name = QStringView(argument).first(eq).trimmed();
        if (name.isEmpty())
            continue;
        m_switches.append({name.toString(), unquoted(QStringView(argument).sliced(eq + 1))});
    }
}

bool CommandLine::has(QStringView name) const
{
    for (const auto &s : m_switches)
        if (QStringView(s.first).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString CommandLine::value(QStringView name) const
{
    for (const auto &s : m_switches)
        if (QStringView(s.first).compare(name, Qt::CaseInsensitive) == 0)
            return s.second;
    return {};
}

void CommandLine::setGlobal(const CommandLine &commandLine)
{
    QWriteLocker locker(&g_lock);
    g_global = commandLine;
}

CommandLine CommandLine::global()
{
    QReadLocker locker(&g_lock);
    // The copy is made while the lock is held, so a later setGlobal does not change what the
    // caller received.
    return g_global;
}
