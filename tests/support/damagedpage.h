#pragma once

#include <QString>

// Overwrites the first page of `table` in the SQLite file at `path` with
// garbage, the file's header left intact, as a failing disk would. The file
// must not be open (its WAL is folded into the file first). False with a
// failed expectation when it cannot.
bool damageTablePage(const QString &path, const char *table);
