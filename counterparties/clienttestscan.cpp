/*
 * Checks the counterparties of a chosen part one by one and gathers those that fail, with the
 * reason. The run takes its bank lookup from the BIK directory once, then reads the table in
 * chunks and hands each record to the check, asking the caller before each one whether to go on. A
 * table that cannot be opened or read ends the run with an error and no outcome.
 */
#include "counterparties/clienttestscan.h"

#include <optional>

#include "core/bikcode.h"
#include "core/tablemanagers.h"
#include "counterparties/filterclient.h"

namespace {
constexpr int ChunkSize = 200;
} // namespace

BikDirectoryLookup ClientTestScan::bikLookup(TableManagers &tables, bool *filled)
{
    bool any = false;
    auto banks = tables.table<BIKCode>();
    if (banks) {
        auto first = banks.value()->first(BIKCode::BY_BIK);
        any = first && first.value().has_value();
    }
    if (filled)
        *filled = any;
    // An empty directory answers DirectoryEmpty to each BIK, so the check can tell it from a bank
    // that is missing.
    if (!any)
        return [](const QString &) { return BikLookup::DirectoryEmpty; };
    // The lookup keeps a bare pointer to the table, so it must not be used after the table
    // managers are gone.
    Table<BIKCode> *table = banks.value();
    return [table](const QString &bik) {
        BIKCode probe;
        probe.NEWNUM = bik;
        return table->fetch(BIKCode::BY_BIK, probe) ? BikLookup::Found : BikLookup::NotFound;
    };
}

Result<ClientTestOutcome> ClientTestScan::run(TableManagers &tables, const QString &par1, const QString &par2,
                                              const ClientTestOptions &options, ClientRequisitesTest::FnsCheck fns,
                                              const Control &control)
{
    auto clients = tables.table<Clients>();
    if (!clients)
        return clients.error();

    ClientTestOutcome outcome;
    ClientRequisitesTest test(options, bikLookup(tables, &outcome.bikDirectoryFilled), std::move(fns));
    const auto filter = [&par1, &par2](const Clients &c) { return FilterClient(c, par1, par2); };

    // Read in chunks: no statement stays open while the tax service answers.
    std::optional<TableRow<Clients>> last;
    for (;;) {
        KeyRead<Clients> read{.key = Clients::BY_NAME, .limit = ChunkSize, .filter = filter};
        if (last)
            read.after = &*last;
        auto rows = clients.value()->read(read);
        if (!rows)
            return rows.error();
        for (const TableRow<Clients> &row : rows.value()) {
            if (control.keepGoing && !control.keepGoing()) {
                // A stopped run is not an error: the findings so far are returned, and the
                // counterparty just asked about is not counted.
                outcome.cancelled = true;
                return outcome;
            }
            ++outcome.passed;
            QString error;
            if (test.check(row.rec, &error) != 0)
                outcome.findings.append({row.rec, ClientRequisitesTest::clientName(row.rec), error});
            if (control.progress)
                control.progress(outcome.passed, outcome.findings.size());
        }
        // A short chunk is the last one. With exactly 400 rows, a third, empty read ends the loop
        // here, so back() is not called on an empty chunk.
        if (rows.value().size() < size_t(ChunkSize))
            break;
        last = rows.value().back();
    }
    return outcome;
}
