#pragma once

#include "core/vesk.h"
#include "platform/daynumber.h"
#include "platform/table.h"

struct SetUp;
class TableManagers;

// Wires a document: stores the statement date in VES:D_BANK (0 removes the
// mark). With SET:CHECKBANK on and a date above 0 it first asks about a wired
// document of the same year with the same number ("Продолжить выполнение
// проводки ?"); the question comes before the write, so no transaction waits
// on the user. The write is one update in a transaction with a lock time-out
// of `lockSeconds`: when the lock cannot be had, "Нет доступа к данным для
// выполнения операции !"; when the update fails, "Не удалось выполнить
// операцию !"; in both cases nothing changes. Returns 1 when the document was
// updated (and `row` holds it as stored now), else 0.
int SetBankDate(TableManagers &tables, const SetUp &setUp, TableRow<Vesk> &row, DayNumber date,
                int lockSeconds = 5);
