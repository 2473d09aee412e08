#pragma once

#include "platform/table.h"

struct SetUp;
class TableManagers;

// Fills `buffer` with the current setting variant: the first record in key
// order with SET:CURRENTX = 1, else the first record of the table in its own
// record order, else a cleared record (every setting 0 or blank). A failed
// read is not reported: the buffer is then cleared. The table is opened
// through the window's managers on first use.
void LoadCurrentSetup(TableManagers &tables, SetUp &buffer);
void LoadCurrentSetup(Table<SetUp> &table, SetUp &buffer);
