#pragma once

#include <QString>
#include <QUrl>

// Opens a document, a folder or a web address with the program the desktop
// associates with it (QDesktopServices; never a shell command line). A
// relative file name is taken from the data folder (the working folder).
// The desktop's opener runs on its own, so the caller never waits. Reports
// nothing; returns whether the desktop accepted the request.
bool ShellOpen(const QString &target, const QString &parameters = {});

// The address ShellOpen would hand to the desktop ("https://…", "mailto:…",
// or a file:// address); an empty text gives an empty address.
QUrl shellOpenUrl(const QString &target);
