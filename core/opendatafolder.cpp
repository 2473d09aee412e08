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

namespace {

template <class R>
bool opens(TableManagers &tables, Result<void> &result)
{
    auto t = tables.table<R>();
    if (!t)
        result = t.error();
    return bool(result);
}

} // namespace

Result<void> openDataFolder()
{
    if (!QFileInfo::exists(DataDictionary::filePath(Vesk::table()))) {
        auto created = CreateNewBase();
        if (!created)
            return created.error();
        return {};
    }
    TableManagers tables;
    Result<void> result;
    (void)(opens<Vesk>(tables, result) && opens<Clients>(tables, result) && opens<Chem>(tables, result)
           && opens<SetUp>(tables, result) && opens<Remark>(tables, result) && opens<Vid>(tables, result)
           && opens<CVid>(tables, result) && opens<BIKCode>(tables, result) && opens<BIKTown>(tables, result));
    return result;
}
