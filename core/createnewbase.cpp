#include "core/createnewbase.h"

#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/codkbk.h"
#include "core/cvid.h"
#include "core/datadictionary.h"
#include "core/grkbk.h"
#include "core/rarchive.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/setupvariants.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "platform/database.h"
#include "platform/errormanager.h"
#include "platform/runtimeerrors.h"
#include "platform/table.h"
#include "platform/transaction.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The lock time-out of the bulk write.
constexpr int lockSeconds = 5;

SetUp firstSetUp()
{
    SetUp s;
    s.AUTOX = 1;
    s.CURRENTX = 1;
    s.NAME = u"Текущая настройка"_s;
    s.PAY_OUT_DEFAULT = 1;
    s.CHEM_VID = 1;
    s.PROJECT = 1;
    s.PERIOD = 91;
    s.KE = 1;
    s.QU = 1;
    s.FORMATDATE = 2;
    s.RUR_UE = u"Р"_s;
    s.NOPROTOCOL = 1;
    s.NAME_NALOG_1 = u"НДС"_s;
    s.PROCENT_NALOG_1 = SetupVariants::VatRate;
    s.NAME_NALOG_2 = u"в т.ч. НДС"_s;
    s.PROCENT_NALOG_2 = SetupVariants::VatRate;
    s.NALOG_VID_2 = 1;
    s.NDS = SetupVariants::VatRate;
    s.FORMATS = 4;
    s.FORMATNOMERPP = 2;
    s.PRINTNDS = 1;
    s.CALC = 4;
    s.L0 = 1;
    s.L1 = 2;
    s.L3 = 3;
    s.L_KA = 4;
    s.LNOPRINT = 5;
    s.REGISTER = 1;
    s.STR_11 = u"ИТОГО"_s;
    s.STR_12 = u"НДС В ТОМ ЧИСЛЕ"_s;
    s.STR_13 = u"ВСЕГО С НДС"_s;
    s.STR_21 = u"ИТОГО БЕЗ НДС"_s;
    s.STR_22 = u"НДС"_s;
    s.STR_23 = u"ВСЕГО С НДС"_s;
    s.LOGO = 1;
    s.SETKOLVO = 1;
    s.CHECKBANK = 1;
    s.CASSATION = 1;
    s.REQOST = 1;
    s.ENDPOINT = 1;
    // NOPRINTVP, STATUS, FLAGSROK, NSP and EXCELSLOW stay 0, DOPOLN blank.
    return s;
}

struct ClientSample
{
    QString fullName;
    QString inn;
    QString kpp;
    quint8 home;
    int group;   // index into the groups written before
    QString name;
};

struct TemplateSample
{
    QString name;
    QString text;
    quint8 calc;
};

const QStringList &groupNames()
{
    static const QStringList names{u"Предприятия"_s, u"Клиенты"_s, u"Поставщики"_s};
    return names;
}

const QList<ClientSample> &clientSamples()
{
    static const QList<ClientSample> samples{
        {u"Свои реквизиты"_s, u"1234567890"_s, u"123"_s, 1, 0, u"Фирма"_s},
        {u"Клиент"_s, u"1234554321"_s, u"0"_s, 0, 1, u"ООО"_s},
        {u"Поставщик"_s, u"1122334455"_s, u"312"_s, 0, 2, u"ЗАО"_s},
    };
    return samples;
}

const QStringList &projectNames()
{
    static const QStringList names{u"Основной проект"_s, u"Строительство"_s, u"Торговля"_s};
    return names;
}

const QStringList &paymentKindNames()
{
    static const QStringList names{u"Почтой"_s, u"Телеграфом"_s, u"Электронно"_s};
    return names;
}

const QList<TemplateSample> &templateSamples()
{
    // Each template names the tax its name says: the new variant keeps tax 1
    // as added on top and tax 2 as included (SET:NALOG_VID_1 0, _2 1). A
    // no-break space keeps "расчета" and the rate on one line.
    static const QString within = u"В том числе НДС $Проц_2$ $Сумма_2_12345$= руб."_s;
    static const QString added = u"$Имя_налога_1_12345$ из расчета\u00A0$Проц_1$ равен $Сумма_1_12345$= руб."_s;
    static const QList<TemplateSample> samples{
        {u"НДС в том числе в сумме платежа"_s, within, 1},
        {u"НДС сверху от суммы платежа"_s, added, 1},
        {u"НДС в том числе в сумме платежа"_s, within, 0},
        {u"НДС сверху от суммы платежа"_s, added, 0},
    };
    return samples;
}

Error creationError(const QString &path, const Error &cause)
{
    int code = cause.code ? cause.code : int(RuntimeError::NoCreateAttribute);
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        code = RuntimeError::AccessDenied;
    Error e(code, 12, cause.text);
    e.arg(u"File"_s, path);
    return e;
}

// Creates the file of table R when it is missing; a file that cannot be made
// gives message 12. A file that exists is left to its own windows, which
// report what is wrong with it when they open it.
template <class R>
Result<void> createMissing(TableManagers &tables)
{
    const QString path = DataDictionary::filePath(R::table());
    if (QFileInfo::exists(path))
        return {};
    auto t = tables.table<R>();
    if (!t)
        return creationError(path, t.error());
    return {};
}

// The records of a new database, written inside the caller's transaction.
Result<void> writeDefaults(TableManagers &tables)
{
    if (auto r = tables.open<SetUp, CVid, Clients, Vid, Chem, Remark>(); !r)
        return r;
    Table<SetUp> *setups = *tables.table<SetUp>();
    Table<CVid> *groups = *tables.table<CVid>();
    Table<Clients> *clients = *tables.table<Clients>();
    Table<Vid> *projects = *tables.table<Vid>();
    Table<Chem> *kinds = *tables.table<Chem>();
    Table<Remark> *templates = *tables.table<Remark>();

    SetUp setUp = firstSetUp();
    auto setUpRow = setups->insert(setUp);
    if (!setUpRow)
        return setUpRow.error();

    // Numbers are given by the tables themselves, so a number once handed out
    // is never reused; the records are linked by the numbers they got.
    QList<qint32> groupNumbers;
    for (const QString &name : groupNames()) {
        CVid g;
        g.NAME = name;
        if (auto r = groups->insert(g); !r)
            return r.error();
        groupNumbers.append(g.NUMBER);
    }
    qint32 firmNumber = 0;
    for (const ClientSample &sample : clientSamples()) {
        Clients c;
        c.PAY_1 = sample.fullName;
        c.INN = sample.inn;
        c.KPP = sample.kpp;
        c.HOME = sample.home;
        c.CVID = groupNumbers.value(sample.group);
        c.NAME = sample.name;
        if (auto r = clients->insert(c); !r)
            return r.error();
        if (!firmNumber)
            firmNumber = c.NOMER;
    }
    quint16 projectNumber = 0;
    for (const QString &name : projectNames()) {
        Vid v;
        v.NAME = name;
        v.DATE_S = quint32(GetWorkDate());
        if (auto r = projects->insert(v); !r)
            return r.error();
        if (!projectNumber)
            projectNumber = v.NUMBER;
    }
    quint16 kindNumber = 0;
    for (const QString &name : paymentKindNames()) {
        Chem k;
        k.NAME = name;
        if (auto r = kinds->insert(k); !r)
            return r.error();
        if (!kindNumber)
            kindNumber = k.NUMBER;
    }
    for (const TemplateSample &sample : templateSamples()) {
        Remark t;
        t.NAME = sample.name;
        t.REMARK = sample.text;
        t.TYPE_INS = u"Добавить"_s;
        t.CALC = sample.calc;
        if (auto r = templates->insert(t); !r)
            return r.error();
    }

    // In a new file the first numbers are 1; should a table have given out
    // numbers before, the variant follows the records it names.
    if (setUp.PAY_OUT_DEFAULT != firmNumber || setUp.PROJECT != projectNumber || setUp.CHEM_VID != kindNumber) {
        TableRow<SetUp> stored{setUpRow.value(), setUp};
        SetUp linked = setUp;
        linked.PAY_OUT_DEFAULT = firmNumber;
        linked.PROJECT = projectNumber;
        linked.CHEM_VID = kindNumber;
        if (auto r = setups->update(stored, linked); !r)
            return r.error();
    }
    return {};
}

// Every vesk.dat table opened (created) inside `tx`; the records added when
// the main tables are all empty.
Result<bool> fillVesk(TableManagers &tables, Database &db)
{
    Transaction tx(db, lockSeconds);
    if (!tx.ok())
        return tx.error();

    // Opening a table creates it (inside the transaction, so a failure
    // leaves no half-made schema behind).
    if (auto r = tables.open<Vesk, Clients, Chem, SetUp, Remark, Vid, CVid, BIKCode, BIKTown>(); !r)
        return r.error();

    for (const TableDef *def : {&Vesk::table(), &Clients::table(), &CVid::table(), &Vid::table(), &Remark::table(),
                                &Chem::table(), &SetUp::table()}) {
        auto has = tableHasRows(db, *def);
        if (!has)
            return has.error();
        if (has.value()) {
            if (auto r = tx.commit(); !r)
                return r.error();
            return false;
        }
    }

    if (auto r = writeDefaults(tables); !r)
        return r.error();
    // A failed statement may have ended the transaction on its own (a full
    // disk): then nothing is committed.
    if (!db.inTransaction())
        return Error(RuntimeError::DriverError, 27, u"the transaction ended early"_s)
            .arg(u"File"_s, db.fileName());
    if (auto r = tx.commit(); !r)
        return r.error();
    return true;
}

// The file behind a path (device and inode), to tell a file from one put in
// its place.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool valid() const { return inode != 0; }
    bool operator==(const FileIdentity &) const = default;
    static FileIdentity of(const QString &path)
    {
        struct stat st{};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {quint64(st.st_dev), quint64(st.st_ino)};
    }
};

void removeDatabaseFiles(const QString &path)
{
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(path + suffix);
}

class WaitCursor
{
public:
    WaitCursor() : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_shown;
};

} // namespace

Result<bool> tableHasRows(Database &db, const TableDef &def)
{
    const QByteArray sql = "SELECT 1 FROM \"" + QByteArray(def.innerName) + "\" LIMIT 1";
    Error error;
    sqlite3_stmt *s = db.statement(sql, &error);
    if (!s)
        return error;
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return db.error(rc);
}

Result<bool> CreateNewBase()
{
    ErrorManager::ProcedureScope procedure(u"CreateNewBase"_s);
    WaitCursor cursor;

    // The files without records first: a failure there leaves no vesk.dat,
    // so the next start tries again.
    {
        TableManagers others;
        if (auto r = createMissing<CodKBK>(others); !r)
            return r.error();
        if (auto r = createMissing<GrKBK>(others); !r)
            return r.error();
        if (auto r = createMissing<RArchive>(others); !r)
            return r.error();
    }

    const QString veskPath = DataDictionary::filePath(Vesk::table());
    // An empty file is a creation that failed before its first write: made
    // anew here, and removed again like a file of our own if that fails.
    const QFileInfo before(veskPath);
    const bool existed = before.exists() && before.size() > 0;
    std::weak_ptr<Database> connection;
    FileIdentity made;
    Result<bool> result = false;
    {
        TableManagers tables;
        auto db = tables.database(Vesk::table());
        if (!db) {
            result = existed ? db.error() : creationError(veskPath, db.error());
        } else {
            connection = db.value();
            made = FileIdentity::of(veskPath);
            result = fillVesk(tables, *db.value());
        }
    }
    // Once every connection is closed, a vesk.dat made by this call goes
    // again: nothing half-made stays behind. Only the file this call made,
    // and only while it is still the one at that path.
    if (!result && !existed && connection.expired() && made.valid() && FileIdentity::of(veskPath) == made)
        removeDatabaseFiles(veskPath);
    return result;
}
