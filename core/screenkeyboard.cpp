/*
 * Works out which on-screen keyboard to start and launches it detached; the setting comes first,
 * and the built-in names are tried only when it is blank.
 */
#include "core/screenkeyboard.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

Setting<QString> ScreenKeyboard::programSetting()
{
    return Setting<QString>(u"ScreenKeyboard"_s, QString(), u"EditText"_s, SettingKind::Config);
}

QStringList ScreenKeyboard::command()
{
    const QString configured = programSetting().value().trimmed();
    if (!configured.isEmpty()) {
        // An argument list, never a shell command line.
        QStringList parts = QProcess::splitCommand(configured);
        if (parts.isEmpty())
            return {};
        // A configured program that is not found ends the search with an empty list. The built-in
        // names are not tried then, so a mistyped setting starts nothing.
        const QString program = QStandardPaths::findExecutable(parts.first());
        if (program.isEmpty())
            return {};
        parts[0] = program;
        return parts;
    }
    for (const QString &name : {u"onboard"_s, u"florence"_s}) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return {program};
    }
    return {};
}

bool ScreenKeyboard::run()
{
    QStringList parts = command();
    if (parts.isEmpty())
        return false;
    // The list is not empty here, which takeFirst() requires; what stays in it are the arguments.
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

bool RunScreenKeyboard()
{
    return ScreenKeyboard::run();
}
