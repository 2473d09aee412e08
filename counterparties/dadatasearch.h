#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "counterparties/dadataclient.h"

struct Clients;

// The logic of the company-data search window: the filters as the window
// offers them, the party request they make, one search (run on a worker),
// the info line, and what a pick hands back.
namespace DaDataSearch {

// The status filter: 1 " ВСЕ" (none sent), 2 " Действующая" ACTIVE,
// 3 " Ликвидируется" LIQUIDATING, 4 " Ликвидирована" LIQUIDATED,
// 5 " Банкротство" BANKRUPT, 6 " Реорганизация" REORGANIZING.
QStringList statusEntries();
QString statusSent(int work);

// The regions: "00. НЕТ ДАННЫХ / ЛЮБОЙ СУБЪЕКТ РФ", then the federal
// subjects by code, "77. г. Москва" and the like; 91 entries.
struct Region
{
    int code = 0;
    QString name;
    QString entry() const;     // "05. Республика Дагестан"
};
const QList<Region> &regions();

// The form filter: 2 all, 0 legal entity, 1 sole proprietor.
struct Filters
{
    QString query;
    int region = 0;   // LOC:SRF, 0 any
    int work = 2;     // LOC:WORK
    int form = 2;     // LOC:EF
};

// The party request of a query: the query (blanks removed, at most 120
// characters), 20 suggestions, the type, the status, and a region as its
// two-digit code ("05", the region part of a location code).
DaDataPartyRequest partyRequest(const Filters &filters);

// One row of the result list (the company as mapped, its type as one
// letter "Ю", "И" or "?").
using Row = DaDataCompany;

struct Outcome
{
    QList<Row> rows;               // in the service's order
    DayNumber registerDate = 0;    // as given, or as the version request found it
    QStringList messages;          // for DaDataMessage, in order
    bool keyRefused = false;       // the service answered 401 or 403
    bool cancelled = false;
};

// One search: the party request, the mapping of up to 20 suggestions, and
// the version request while `registerDate` is 0. Blocks: run it on a
// worker. A blank query sends nothing.
Outcome run(const Filters &filters, const DaDataContact &contact, DayNumber registerDate,
            const DaDataOptions &options = {});

// The info line after a search of `rows` rows.
QString infoLine(qsizetype rows, DayNumber registerDate);
// The message when a query found nothing.
QString nothingFound(const QString &query);

// The company a pick hands back from a row: the row's fields, the query
// region, and OKATO, OKTMO, coordinates and OGRN date left empty.
DaDataCompany picked(const Row &row, int region);

// Takes a picked company into a counterparty: full name, INN, KPP,
// address (cut to 100), the blacklist flag (a liquidation date) and the
// person flag (type "И").
void applyToClient(const DaDataCompany &company, Clients &client);

// The tab text and the info line of the company view.
QString viewTabText(const QString &typeLetter);
QString viewInfoLine(DayNumber actualityDate);

} // namespace DaDataSearch
