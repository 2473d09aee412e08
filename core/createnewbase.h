#pragma once

#include "platform/result.h"

class Database;
struct TableDef;

// Prepares a working database on the first start. Every data file that is
// missing is created (vesk.dat with its nine tables, CdKBK.dat, GrKBK.dat,
// RArchive/RArchive.dat); when the tables Vesk, Clients, CVid, Vid, Remark,
// Chem and SetUp are all empty, they receive the first setting variant and a
// small set of directory records, in one transaction: all of them or none.
//
// Returns true when the records were written, false when a table already
// held records (nothing is added then). On an error nothing is written, and
// a vesk.dat that this call created (or found empty) is removed again, so
// that the next start tries anew, but only while it is still the file this
// call made; the error (message 12 for a file that cannot be created) is for
// the caller to show.
Result<bool> CreateNewBase();

// Whether a table of an open database holds any record.
Result<bool> tableHasRows(Database &db, const TableDef &def);
