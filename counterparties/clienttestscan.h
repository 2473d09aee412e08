#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "core/clients.h"
#include "counterparties/clientrequisitestest.h"
#include "platform/result.h"

class TableManagers;

// One counterparty whose requisites failed, as the report prints it.
struct ClientTestFinding
{
    Clients client;
    QString name;    // INN and KPP, then the name
    QString error;   // the reason
};

struct ClientTestOutcome
{
    qint64 passed = 0;                 // counterparties of the chosen part
    QList<ClientTestFinding> findings; // in name order
    bool cancelled = false;
    bool bikDirectoryFilled = false;
};

// The requisites test over the chosen part of the directory, in name order.
// It asks nobody anything and may wait for the tax service at every
// counterparty, so it runs on a worker thread with table managers of that
// thread; the report then prints its findings.
class ClientTestScan
{
public:
    struct Control
    {
        // Asked before each counterparty; it may wait (a pause) and returns
        // false when the run is to stop.
        std::function<bool()> keepGoing;
        // Counterparties checked and found failing so far.
        std::function<void(qint64 checked, qint64 found)> progress;
    };

    static Result<ClientTestOutcome> run(TableManagers &tables, const QString &par1, const QString &par2,
                                         const ClientTestOptions &options, ClientRequisitesTest::FnsCheck fns,
                                         const Control &control = {});

    // The bank lookup of the requisites check in the BIK directory of
    // `tables`; `filled` tells whether the directory holds any bank.
    static BikDirectoryLookup bikLookup(TableManagers &tables, bool *filled = nullptr);
};
