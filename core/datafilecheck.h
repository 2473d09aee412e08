#pragma once

#include "platform/result.h"

// SQLite's quick check of vesk.dat on a connection of the calling thread (a
// worker: it reads the whole file). A damaged file is marked so that nothing
// writes into it, and the error is message 26 ("Файл повреждён", code 36).
Result<void> checkPaymentsFile();
