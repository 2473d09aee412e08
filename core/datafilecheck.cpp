/*
 * Opens the payments file by its dictionary path and returns either failure, opening or checking,
 * as one Result.
 */
#include "core/datafilecheck.h"

#include "core/datadictionary.h"
#include "core/vesk.h"
#include "platform/database.h"

Result<void> checkPaymentsFile()
{
    auto db = Database::open(DataDictionary::filePath(Vesk::table()));
    if (!db)
        return db.error();
    return db.value()->quickCheck();
}
