/*
 * Collects plain values for display: component versions, table sizes, and short texts about the
 * build, the database file, the working date and the system. The functions share no changing state
 * and can be called in any order. Component versions come from facts gathered beforehand, with
 * gaps filled by asking the linked libraries, while the LibreOffice lookup starts a process and
 * blocks its caller until that ends or times out. A library, program or table that cannot be found
 * yields a note, no component or a zero count instead of an error.
 */
#include "aboutinfo.h"

#include <algorithm>

#include <cjson/cJSON.h>
#include <curl/curlver.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include "core/bikcode.h"
#include "core/biktown.h"
#include "core/chem.h"
#include "core/clients.h"
#include "core/codkbk.h"
#include "core/cvid.h"
#include "core/grkbk.h"
#include "core/rarchive.h"
#include "core/remark.h"
#include "core/setup.h"
#include "core/tablemanagers.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "platform/database.h"
#include "platform/picture.h"
#include "platform/workdate.h"

using namespace Qt::Literals::StringLiterals;

namespace AboutInfo {

namespace {

QString describe(const QString &fileName)
{
    static const QList<std::pair<QString, QString>> known{
        {u"libsqlite3"_s, u"SQLite: файлы данных"_s},
        {u"libcurl"_s, u"libcurl: HTTPS и почта"_s},
        {u"libsodium"_s, u"libsodium: шифрование и пароли"_s},
        {u"libxlsxwriter"_s, u"libxlsxwriter: книги XLSX"_s},
        {u"libzip"_s, u"libzip: файлы DOCX, ODT, XLSX"_s},
        {u"libcjson"_s, u"cJSON: ответы служб в JSON"_s},
        {u"libpugixml"_s, u"pugixml: разбор XML"_s},
    };
    // Matching by prefix ignores whatever suffix follows the library's name; a name that matches
    // nothing gets an empty description.
    for (const auto &[prefix, text] : known)
        if (fileName.startsWith(prefix))
            return text;
    return {};
}

// The version a library linked into the program reports when the start-up
// check did not load it to ask.
QString linkedVersion(const QString &fileName, QString *note)
{
    if (fileName.startsWith(u"libxlsxwriter"_s))
        return QString::fromLatin1(lxw_version());
    if (fileName.startsWith(u"libzip"_s))
        return QString::fromLatin1(zip_libzip_version());
    if (fileName.startsWith(u"libcjson"_s))
        return QString::fromLatin1(cJSON_Version());
    // The macro packs the version into one number: 1140 gives 1140 / 1000 = 1 and 1140 % 1000 / 10
    // = 14, so "1.14". The last digit is dropped.
    if (fileName.startsWith(u"libpugixml"_s))
        return u"%1.%2"_s.arg(PUGIXML_VERSION / 1000).arg(PUGIXML_VERSION % 1000 / 10);
    // This is the version of the header compiled against, so nothing has to be loaded to get it.
    // The note replaces the path that components put there.
    if (fileName.startsWith(u"libcurl"_s)) {
        *note = u"Загружается при первом обращении к сети"_s;
        return QStringLiteral(LIBCURL_VERSION);
    }
    return {};
}

// The record count of one table; 0 when it does not open or read.
template <class R>
TableRow countRow(TableManagers &tables, const QString &name, qint32 length)
{
    TableRow row{name, 0, length};
    auto t = tables.table<R>();
    if (!t)
        return row;
    Database *db = t.value()->database();
    if (!db)
        return row;
    const QByteArray sql = "SELECT COUNT(*) FROM \"" + QByteArray(t.value()->def().innerName) + '"';
    if (sqlite3_stmt *s = db->statement(sql)) {
        // The count is 64-bit but records is 32-bit, so a larger count stops at 2147483647 instead
        // of wrapping.
        if (sqlite3_step(s) == SQLITE_ROW)
            row.records = qint32(std::min<sqlite3_int64>(sqlite3_column_int64(s, 0), INT32_MAX));
        // The statement was stepped once and not run to its end; the reset ends the read, which
        // would otherwise stay open.
        sqlite3_reset(s);
    }
    return row;
}

} // namespace

QList<Component> components(const InstallationFacts &facts)
{
    QList<Component> out;
    Component qt;
    qt.fileName = u"libQt6Core.so.6"_s;
    qt.name = u"Qt"_s;
    qt.version = facts.qtRuntimeVersion;
    qt.description = u"Qt: окна, печать, отчеты"_s;
    qt.project = u"Qt"_s;
    qt.note = facts.qtBuildVersion.isEmpty() ? QString() : u"Собрано с Qt "_s + facts.qtBuildVersion;
    out.append(qt);
    for (const LibraryFacts &lib : facts.libraries) {
        Component c;
        c.fileName = lib.fileName;
        c.version = lib.runtimeVersion;
        c.note = lib.present ? lib.path : u"Не найдена"_s;
        // The version comes from the first source that has one: the start-up check, the linked
        // library, then the build. Only a present library is asked, so the note "Не найдена" is
        // not overwritten; a missing one still shows its build version.
        if (c.version.isEmpty() && lib.present)
            c.version = linkedVersion(lib.fileName, &c.note);
        if (c.version.isEmpty())
            c.version = lib.buildVersion;
        c.description = describe(lib.fileName);
        out.append(c);
    }
    // The program's own classes.
    out.append({u"XLSX"_s, u"Класс"_s, u"16.04.2025"_s, u"LibXlsxWriter"_s, {}, {}, {}, {}, {}});
    out.append({u"DaData"_s, u"Класс"_s, u"04.07.2026"_s, u"API DaData «Справочники»"_s, {}, {}, {}, {}, {}});
    return out;
}

QString libreOfficeVersion(const QString &output)
{
    // At least one dot is required, so a lone number is passed over: "Office 5 1.2.3 45ab" gives
    // 1.2.3.
    static const QRegularExpression version(u"(\\d+(?:\\.\\d+)+)"_s);
    const QRegularExpressionMatch m = version.match(output.section(u'\n', 0, 0));
    return m.hasMatch() ? m.captured(1) : QString();
}

std::optional<Component> libreOffice(int timeoutMs)
{
    const QString program = QStandardPaths::findExecutable(u"soffice"_s);
    if (program.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, {u"--version"_s});
    // A program that fails to start also ends up here. After kill, up to one more second goes to
    // waiting for the process to end, so the caller can be held for timeoutMs plus 1000 ms.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    const QString output = QString::fromUtf8(p.readAllStandardOutput());
    const QString v = libreOfficeVersion(output);
    if (v.isEmpty())
        return std::nullopt;
    Component c;
    c.fileName = u"soffice"_s;
    c.name = u"LibreOffice"_s;
    c.version = v;
    c.description = u"LibreOffice: файлы DOC, XLS, PDF"_s;
    c.project = u"LibreOffice"_s;
    c.note = program;
    return c;
}

qint64 TableRow::kilobytesThousandths() const
{
    // records x length / 1024 to three decimals, half away from zero.
    const qint64 bytes = qint64(records) * recordLength;
    // Adding 512, half the divisor, does the rounding: 100 records of 1068 bytes are 106800 bytes,
    // and (106800000 + 512) / 1024 = 104297, that is 104.297.
    return (bytes * 1000 + 512) / 1024;
}

QList<TableRow> tableRows(TableManagers &tables)
{
    // Record lengths of the stored layouts.
    QList<TableRow> rows{
        countRow<Chem>(tables, u"Справочник видов платежей"_s, 23),
        countRow<Clients>(tables, u"Справочник контрагентов"_s, 1202),
        countRow<CVid>(tables, u"Справочник видов контрагентов"_s, 43),
        countRow<Vesk>(tables, u"Платежные поручения в банк"_s, 1068),
        countRow<Remark>(tables, u"Справочник шаблонов назначений платежей"_s, 1053),
        countRow<SetUp>(tables, u"Настройки программы"_s, 435),
        countRow<Vid>(tables, u"Справочник проектов"_s, 91),
        countRow<BIKCode>(tables, u"Справочник БИК (кодов) банков"_s, 406),
        countRow<BIKTown>(tables, u"Справочник городов банков"_s, 29),
        countRow<CodKBK>(tables, u"Справочник кодов бюджета (КБК)"_s, 571),
        countRow<RArchive>(tables, u"Архив отчетов"_s, 796),
        countRow<GrKBK>(tables, u"Группы кодов бюджета (КБК)"_s, 464),
    };
    // The comparison follows the user's locale and not the code points, so the order in which the
    // rows are listed above does not matter.
    std::sort(rows.begin(), rows.end(), [](const TableRow &a, const TableRow &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return rows;
}

QString buildDateLine(DayNumber buildDate)
{
    return u"от  "_s + DateInWordsQuoted(buildDate, 1);
}

QString databaseSizeText(qint64 bytes)
{
    static const Picture picture = Picture::parse(u"n18.3");
    // Rounded by adding half of 1048576: 1572864 bytes give 1500 thousandths, shown as "1.500
    // MByte".
    const qint64 thousandths = (bytes * 1000 + 524288) / 1048576;
    return picture.formatInt(thousandths, 3).trimmed() + u" MByte"_s;
}

QString workDateText(DayNumber date)
{
    return DayNumbers::toDate(date).toString(u"dd.MM.yyyy"_s) + u" г."_s;
}

QString systemText()
{
    return QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelVersion();
}

QString userName()
{
    // A variable that is set but empty counts as unset; the last resort is the name of the home
    // folder.
    for (const char *name : {"USER", "LOGNAME"}) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty())
            return v;
    }
    return QDir::home().dirName();
}

} // namespace AboutInfo
