/*
 * Fetches everything first and writes last: the group names go into a map, the counterparties into
 * a list in name order, and only then is the sheet built and handed to the file writer. An error
 * or a cancel on the way returns before the target file is touched. Without records just the
 * header row is written and no table is opened.
 */
#include "counterparties/clientsheetexport.h"

#include <map>
#include <vector>

#include "core/clients.h"
#include "core/cvid.h"
#include "core/tablemanagers.h"
#include "counterparties/clientsheet.h"

using namespace Qt::Literals::StringLiterals;

namespace ClientSheetExport {

Result<void> write(const QString &fileName, bool withRecords, ClientSheetFile::Format fallback,
                   const std::atomic_bool *cancel)
{
    if (!withRecords)
        return ClientSheetFile::write(fileName, ClientSheet::templateSheet(), fallback);

    TableManagers tables;
    auto clientTable = tables.table<Clients>();
    if (!clientTable)
        return clientTable.error();
    auto groupTable = tables.table<CVid>();
    if (!groupTable)
        return groupTable.error();

    std::map<qint32, QString> groups;
    auto readGroups = (*groupTable)->forEach(KeyRead<CVid>{.key = CVid::BY_NUMBER}, [&](const TableRow<CVid> &row) {
        groups.emplace(row.rec.NUMBER, row.rec.NAME);
        return true;
    });
    if (!readGroups)
        return readGroups.error();
    std::vector<Clients> clients;
    bool stopped = false;
    auto readClients = (*clientTable)->forEach(KeyRead<Clients>{.key = Clients::BY_NAME}, [&](const TableRow<Clients> &row) {
        if (cancel && cancel->load()) {
            // The flag tells a read cut short from a complete one, so a partial list never reaches
            // the file.
            stopped = true;
            return false;
        }
        clients.push_back(row.rec);
        return true;
    });
    if (!readClients)
        return readClients.error();
    if (stopped)
        return Error(0, 0, u"Выгрузка отменена."_s);
    const SheetData sheet = ClientSheet::exportSheet(clients, [&](qint32 number) {
        const auto it = groups.find(number);
        return it == groups.end() ? QString() : it->second;
    });
    return ClientSheetFile::write(fileName, sheet, fallback);
}

} // namespace ClientSheetExport
