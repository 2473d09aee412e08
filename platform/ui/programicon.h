#pragma once

#include <QIcon>
#include <QString>

// The pictures the windows name by their design names ("~fix.ico",
// "Cancel.ico", "Flag2.ico"): a theme icon where a standard one fits, else
// the program's own from its resources (":/icons/<name>.svg" in lower case).
namespace ProgramIcon {

QIcon named(const QString &designName);

} // namespace ProgramIcon
