#pragma once

#include "platform/result.h"

// Makes the data folder ready before the frame opens: a first start without
// vesk.dat gets a new database with its first records (CreateNewBase);
// otherwise vesk.dat is opened with its nine tables, which adds a missing
// table and refuses a damaged or foreign file, a file of a newer program, a
// locked or unwritable one. The other data files are opened (and reported)
// by the windows that use them. The error is the message to show
// (ErrorManager::throwError) before the program stops; nothing is written
// then.
Result<void> openDataFolder();

class TableManagers;
// The same through the caller's tables, which keep vesk.dat open for what
// the start reads next.
Result<void> openDataFolder(TableManagers &tables);
