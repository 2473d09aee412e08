#pragma once

#include <utility>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Command-line switches given as NAME=value (FPATH=folder, RAM=folder).
// Names compare without regard to case; blanks around a value and one pair of
// quotes around it are removed. Arguments without "=" are not switches and
// are skipped, so the program path in front does no harm.
class CommandLine
{
public:
    CommandLine() = default;
    explicit CommandLine(const QStringList &arguments);

    // Whether the switch was given (with any value, an empty one included).
    bool has(QStringView name) const;
    // The value of the first switch of that name; empty when not given.
    QString value(QStringView name) const;

    // The process-wide switches: main sets them once from
    // QCoreApplication::arguments(); any thread may read them.
    static void setGlobal(const CommandLine &commandLine);
    static CommandLine global();

private:
    QList<std::pair<QString, QString>> m_switches;
};
