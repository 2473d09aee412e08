#pragma once

#include <functional>

#include <QHash>
#include <QString>

#include "counterparties/requisitesvalidator.h"
#include "counterparties/vatpayercheck.h"
#include "platform/daynumber.h"

struct Clients;

// The options of the requisites test, as its progress window sets them.
struct ClientTestOptions
{
    bool checkDuplicates = false;   // repeated INNs in the directory
    bool checkFns = false;          // the tax service's check
    DayNumber fnsDate = 0;          // the date the tax service is asked about
};

// The test of one run over the counterparty directory, counterparty by
// counterparty in the order of the report: the bank requisites, then (when
// asked) a repeated INN, then (when asked) the tax service. It remembers the
// INNs met so far, so one object serves one run.
class ClientRequisitesTest
{
public:
    // The tax service's check of one counterparty (CheckFNSStatus, silent).
    using FnsCheck = std::function<FnsStatusResult(quint8 fizik, DayNumber date, const QString &name,
                                                   const QString &inn, const QString &kpp)>;

    static constexpr int ErrorLength = 250;
    static constexpr int NameLength = 250;
    static constexpr int InnLength = 20;

    explicit ClientRequisitesTest(const ClientTestOptions &options, BikDirectoryLookup lookup = {},
                                  FnsCheck fns = {});

    // 1 when the counterparty fails, with the reason in `error` ("\n" between
    // the lines of a bank message, "|" where the tax service's text breaks
    // a line); 0 otherwise. `error` may then hold the tax service's answer.
    int check(const Clients &client, QString *error);
    // Forgets the INNs met.
    void clear() { m_inns.clear(); }

    // The counterparty column of the report: INN and KPP, then the name.
    static QString clientName(const Clients &client);
    // The heading: the date is the tax service's with its check, else the
    // working date.
    static QString title(const ClientTestOptions &options, DayNumber workDate);
    // The message when the run found nothing, by whether the BIK directory
    // holds banks ("|" breaks the line).
    static QString nothingFoundText(bool bikDirectoryFilled);

    static QString duplicateInnText();

private:
    ClientTestOptions m_options;
    BikDirectoryLookup m_lookup;
    FnsCheck m_fns;
    // INN -> the number of the first counterparty that carried it.
    QHash<QString, qint32> m_inns;
};
