#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The frame's menu and toolbar as tables: what each command is called, its
// hot key, its hint in the status bar, its icon, and the window procedure it
// starts (by name through the launcher) with its text parameters. Commands
// with no procedure are served by the frame itself.
namespace FrameMenu {

// Stands in a parameter list for the program's build date (a day number).
inline constexpr char BuildDateParam[] = "%BUILD%";

struct Command {
    QString control;      // object name of the action ("SETPROGRAMM")
    QString text;         // caption with its "&" accelerator, without the hot key
    QString shortcut;     // the hot key as shown ("Alt+F2"), or empty
    QString hint;         // status-bar hint, or empty
    QString icon;         // icon theme name
    QString procedure;    // launcher name; empty: the frame serves it
    QStringList params;
};

struct Menu {
    QString control;
    QString title;
    QString hint;
    QList<Command> items;   // a Command with an empty control is a separator
};

struct ToolButton {
    QString control;      // "B1"
    QString icon;         // icon theme name
    QString fallback;     // our own picture in :/icons/
    QString tip;          // with "\n" line breaks
    QString procedure;    // launcher name, or empty for `actsAs`
    QStringList params;
    QString actsAs;       // the menu command it triggers instead
};

// The menus "&Файл", "&Документы", "Сп&равочники", "&Сервис" and
// "Спра&вка"; the menu "&Окно" is built by the frame (its switches and
// scale steps), from windowMenuCommands() for its commands.
QList<Menu> menus();
QList<Command> windowMenuCommands();
Menu helpMenu();
QList<ToolButton> toolButtons();

// Hot keys the Linux desktops take for themselves get a second binding with
// Shift added; the menu shows both.
QStringList shortcutsFor(const QString &shortcut);
QString shortcutText(const QString &shortcut);

// The fall-back picture of a theme icon name, when we have one.
QString fallbackIcon(const QString &themeName);

} // namespace FrameMenu
