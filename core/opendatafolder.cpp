#include "core/opendatafolder.h"

#include <QDir>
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
#include "platform/filelock.h"
#include "platform/runtimeerrors.h"

using namespace Qt::StringLiterals;

namespace {

// How long a copy waits for another that is making the folder ready.
constexpr int openWaitMs = 60000;

} // namespace

QString dataFolderOpenLockPath()
{
    return QDir(QFileInfo(DataDictionary::filePath(Vesk::table())).absolutePath()).filePath(u"Sessions/open.lock"_s);
}

Result<void> openDataFolder()
{
    TableManagers tables;
    return openDataFolder(tables);
}

Result<void> openDataFolder(TableManagers &tables)
{
    // One copy at a time makes the folder ready: two copies started together
    // on a new folder would otherwise both create the database. The other
    // copy waits here, then opens what the first one made. A folder where not
    // even the lock can be made is one where nothing can be created either:
    // the creation below says so.
    FileLock lock(dataFolderOpenLockPath());
    if (auto r = lock.lock(openWaitMs); !r && r.error().code != RuntimeError::AccessDenied)
        return r;

    // An empty vesk.dat is a creation that never got to its first write.
    const QFileInfo vesk(DataDictionary::filePath(Vesk::table()));
    if (!vesk.exists() || (vesk.isFile() && vesk.size() == 0)) {
        auto created = CreateNewBase();
        if (!created)
            return created.error();
    }
    return tables.open<Vesk, Clients, Chem, SetUp, Remark, Vid, CVid, BIKCode, BIKTown>();
}
