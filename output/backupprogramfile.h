#pragma once

#include <QString>

#include "platform/daynumber.h"

// Keeps a copy of the running program file before an update: into the folder
// Undo of the data folder (a packaged program's own folder is read-only),
// with Undo/UndoInfo.ini, section Version, keys DateOld and DateNew as day
// numbers. Both are written whole. A failure is only reported back: it never
// stops the update.
bool BackupProgramFile(const QString &programFile, const QString &dataFolder, DayNumber dateOld,
                       DayNumber dateNew);
