/*
 * Creates the database when its file is absent, then opens the main tables in one call, passing on
 * the first error.
 */
#include "core/opendatafolder.h"

#include <QFileInfo>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/createnewbase.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/vid.h"

Result<void> openDataFolder()
{
    TableManagers tables;
    return openDataFolder(tables);
}

Result<void> openDataFolder(TableManagers &tables)
{
    // Tested before any table is opened, so that a missing file is supplied by CreateNewBase with
    // its first records.
    if (!QFileInfo::exists(DataDictionary::filePath(Vesk::table()))) {
        auto created = CreateNewBase();
        if (!created)
            return created.error();
    }
    return tables.open<Vesk, Clients, Chem, SetUp, Remark, Vid, CVid, BIKCode, BIKTown>();
}
