#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The pictures the windows name by their design names ("~fix.ico",
// "Cancel.ico", "Flag2.ico"): a theme icon where a standard one fits, else
// the program's own from its resources (":/icons/<name>.svg" in lower case).
namespace ProgramIcon {

QIcon named(const QString &designName);

// The first of the theme's icons `themeNames` that the theme has (each also
// tried as its "-symbolic" variant, which is all some themes ship), else the
// program's own picture `own` (a resource path), else a null icon.
QIcon themed(const QStringList &themeNames, const QString &own = {});

// Offscreen or on a bare X server Qt finds no icon theme: then the system's
// icon folder and Adwaita. A desktop's own theme is left alone.
void setUpTheme();

} // namespace ProgramIcon
