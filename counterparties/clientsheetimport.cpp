/*
 * Takes counterparties from a spreadsheet file into the tables, in two stages. The first reads the
 * file and checks its rows without opening a table, and turns back on a missing file, a failed
 * read or a single bad cell. The second runs inside one transaction: it finds the default group,
 * then for each row checks for a duplicate, settles the group number and inserts the record.
 * Leaving before the commit drops the inserts, new groups included, so an early return there can
 * simply report its outcome.
 */
#include "counterparties/clientsheetimport.h"

#include <map>

#include <QFileInfo>
#include <QLocale>

#include "core/clients.h"
#include "core/cvid.h"
#include "core/tablemanagers.h"
#include "counterparties/clientsheetfile.h"
#include "platform/libreofficerunner.h"
#include "platform/runtimeerrors.h"
#include "platform/transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace ClientSheetImport {

namespace {

MessageRequest box(const QString &text, const QString &caption, MessageIcon icon = MessageIcon::Warning)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    return request;
}

// The counts stay at 0 in these results, also when some rows had been handled before the stop.
// With no text there is no box, which is how a cancel ends silently.
ClientImportResult ended(ClientImportResult::Outcome outcome, const QString &text = {},
                         const QString &caption = u"Сообщение"_s)
{
    ClientImportResult result;
    result.outcome = outcome;
    if (!text.isEmpty())
        result.boxes.append(box(text, caption));
    return result;
}

bool cancelled(const ClientImportOptions &options)
{
    return options.cancel && options.cancel->load();
}

QString grouped(int n)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(n);
}

} // namespace

QString summaryText(int read, int added)
{
    return u"Удалось считать записей: "_s + grouped(read) + u"|"_s + u"Добавлено записей в БД: "_s + grouped(added);
}

ClientImportResult importFile(const QString &fileName, const ClientImportOptions &options)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return ended(ClientImportResult::Outcome::NoFile, u"Не удалось найти файл для загрузки данных в справочник !"_s,
                     u"Ошибка"_s);
    Result<SheetData> sheet = ClientSheetFile::read(name);
    if (!sheet) {
        const Error &e = sheet.error();
        // Asked first because a missing LibreOffice gets advice on what to do instead of the
        // general text with the file's name.
        if (LibreOfficeRunner::failureOf(e) == LibreOfficeRunner::Failure::NotInstalled)
            return ended(ClientImportResult::Outcome::NoFile,
                         u"Для чтения файлов XLS и DBF нужен LibreOffice, а он не установлен.|"
                         "Сохраните файл в формате XLSX или ODS и повторите загрузку."_s,
                         u"Ошибка"_s);
        const QString why = e.argValue(u"ErrorText"_s).isEmpty() ? e.text : e.argValue(u"ErrorText"_s);
        return ended(ClientImportResult::Outcome::NoFile, options.openFailedText + name + u"|"_s + why, u"Ошибка"_s);
    }
    // The file reading takes no cancel flag, so a cancel during it is noticed only here.
    if (cancelled(options))
        return ended(ClientImportResult::Outcome::Cancelled);

    const ClientSheet::ReadRows rows = ClientSheet::readRows(*sheet);
    if (!rows.problems.isEmpty()) {
        // One bad cell refuses the whole file. With 14 of them the box lists 10 and then says 4
        // more.
        QString text = u"Данные из файла не загружены, справочник не изменён:|"_s + rows.problems.join(u'|');
        if (rows.moreProblems > 0)
            text += u"|и ещё ошибок: "_s + grouped(rows.moreProblems);
        return ended(ClientImportResult::Outcome::Refused, text, u"Ошибка"_s);
    }
    return writeRows(rows.rows, options);
}

ClientImportResult writeRows(const std::vector<ClientSheet::ImportRow> &rows, const ClientImportOptions &options)
{
    const QString failed = u"Не удалось выполнить операцию !"_s;
    // This thread's own connection; the transaction begins before the
    // tables are opened, so opening them joins it.
    TableManagers tables;
    auto database = tables.database(Clients::table());
    if (!database)
        return ended(ClientImportResult::Outcome::NoAccess, u"Нет доступа к данным для выполнения операции !"_s);
    // Declared before the transaction, so it is destroyed after it and the connection outlives the
    // rollback.
    std::shared_ptr<Database> db = database.value();
    Transaction tx(*db, options.lockTimeoutSeconds);
    if (!tx.ok())
        return ended(ClientImportResult::Outcome::NoAccess, u"Нет доступа к данным для выполнения операции !"_s);

    auto clientTable = tables.table<Clients>();
    auto groupTable = tables.table<CVid>();
    if (!clientTable || !groupTable)
        return ended(ClientImportResult::Outcome::Failed, failed);
    Table<Clients> &clients = *clientTable.value();
    Table<CVid> &groups = *groupTable.value();
    // Both tables must work on the transaction's own connection; on another one their inserts
    // would not be undone with it.
    if (clients.database() != db.get() || groups.database() != db.get())
        return ended(ClientImportResult::Outcome::Failed, failed);

    // The default group: the first by name whose name is not blank.
    qint32 defaultGroup = 0;
    // Returning true passes over a blank name, false stops at the first real one. If no group has
    // a name, the number stays 0.
    auto scan = groups.forEach(KeyRead<CVid>{.key = CVid::BY_NAME}, [&](const TableRow<CVid> &row) {
        if (row.rec.NAME.trimmed().isEmpty())
            return true;
        defaultGroup = row.rec.NUMBER;
        return false;
    });
    if (!scan)
        return ended(ClientImportResult::Outcome::Failed, failed);

    // Remembers the group numbers by name, so a name repeated over 500 rows is looked up or
    // created once.
    std::map<QString, qint32> groupNumbers;
    ClientImportResult result;
    const int total = int(rows.size());
    for (const ClientSheet::ImportRow &row : rows) {
        if (cancelled(options))
            return ended(ClientImportResult::Outcome::Cancelled);
        // Counted before the duplicate check: 10 rows with 3 duplicates give 10 read and 7 added.
        ++result.read;
        if (options.skipDuplicates) {
            Clients probe;
            probe.PAY_1 = row.record.PAY_1;
            auto found = clients.fetch(Clients::BY_NAME, probe);
            if (found) {
                if (options.progress)
                    options.progress(result.read, total);
                continue;
            }
            // Only "not found" means the name is free; another error says nothing about it, so
            // going on could add a duplicate.
            if (found.error().code != RuntimeError::RecordNotFound)
                return ended(ClientImportResult::Outcome::Failed, failed);
        }
        Clients record = row.record;
        record.NOMER = 0;
        if (row.groupName.isEmpty()) {
            record.CVID = defaultGroup;
        } else if (auto known = groupNumbers.find(row.groupName); known != groupNumbers.end()) {
            record.CVID = known->second;
        } else {
            CVid probe;
            probe.NAME = row.groupName;
            auto found = groups.fetch(CVid::BY_NAME, probe);
            if (found) {
                record.CVID = found->rec.NUMBER;
            } else if (found.error().code == RuntimeError::RecordNotFound) {
                CVid group;
                group.NAME = row.groupName;
                if (!groups.insert(group))
                    return ended(ClientImportResult::Outcome::Failed, failed);
                // insert() has put the new group's number into `group`, which is why a named
                // variable is passed and read back here.
                record.CVID = group.NUMBER;
            } else {
                return ended(ClientImportResult::Outcome::Failed, failed);
            }
            groupNumbers.emplace(row.groupName, record.CVID);
        }
        if (!clients.insert(record))
            return ended(ClientImportResult::Outcome::Failed, failed);
        ++result.added;
        if (options.progress)
            options.progress(result.read, total);
    }
    // The last point where a cancel can still undo the work.
    if (cancelled(options))
        return ended(ClientImportResult::Outcome::Cancelled);
    if (!tx.commit())
        return ended(ClientImportResult::Outcome::Failed, failed);
    result.outcome = ClientImportResult::Outcome::Added;
    result.boxes.append(box(summaryText(result.read, result.added), u"Информация"_s, MessageIcon::Information));
    return result;
}

} // namespace ClientSheetImport
