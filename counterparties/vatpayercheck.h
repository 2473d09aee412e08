#pragma once

#include <atomic>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "counterparties/requisitesvalidator.h"
#include "platform/daynumber.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

struct Clients;

// The tax service's VAT-payer check (NdsRequest2, SOAP 1.1 over HTTPS) and the
// local requisites check that precedes it. Nothing here shows a box: the
// results carry the boxes a talking caller shows, in order, on the GUI thread.

struct FnsStatusResult
{
    enum class Outcome {
        InvalidRequisites,  // refused locally, nothing was sent
        TransferFailed,     // no answer: network, TLS, time-out, cancel, HTTP error
        EmptyAnswer,        // an answer of 10 characters or fewer
        NoState,            // an answer without a status (malformed XML included)
        Answered,           // the service gave a status
    };

    // 0 when the service answered "0" (registered and active on the date).
    int result = 1;
    Outcome outcome = Outcome::TransferFailed;
    // The outcome as one text (what the silent callers print).
    QString message;
    // The status code as answered (at most two characters) and the date up to
    // which it is current (at most ten characters, as received).
    QString state;
    QString actualDate;
    // The boxes to show when talking to the user. For the answer box (the
    // last one when Outcome::Answered) button 1 opens fnsRegisterPage() and
    // button 2 bailiffsSearchPage().
    QList<MessageRequest> boxes;
};

// Options of one request; the addresses, the user agent and the CA file are
// settings. A set cancel flag ends the transfer.
struct FnsRequestOptions
{
    int connectTimeoutMs = 30000;
    int timeoutMs = 60000;
    const std::atomic_bool *cancel = nullptr;
};

// Asks the tax service for the taxpayer's status as of `date` (a day number,
// 0 for none) after checking the INN and KPP locally. `fizik` 0 is a legal
// entity, any other value a natural person or sole proprietor. Blocks until
// the answer or the time-out: run it on a worker thread.
FnsStatusResult CheckFNSStatus(quint8 fizik, DayNumber date, const QString &name, const QString &inn,
                               const QString &kpp, const FnsRequestOptions &options = {});

// The local part of the requisites check, over its two fixed-width texts:
// the counterparty text (name 1-250, INN 251-270, KPP 271-290, person flag
// 291-300) and the bank text (the bank text group 1-100, bank name 101-350).
// When the bank requisites hold an error, `question` is the Yes/No box to ask:
// any answer but Yes ends the check. Otherwise, or on Yes, the caller runs
// CheckFNSStatus(fizik, GetWorkDate(), name, inn, kpp) on a worker thread.
struct RequisitesCheckPlan
{
    QString name;
    QString inn;
    QString kpp;
    quint8 fizik = 0;
    QString finding;                          // the bank requisites' error, if any
    std::optional<MessageRequest> question;
};

RequisitesCheckPlan CheckRequisites(const QString &counterpartyText, const QString &bankText,
                                    const BikDirectoryLookup &lookup = {});

// The two texts CheckRequisites takes, made from a counterparty record.
QString requisitesCheckCounterpartyText(const Clients &client);
QString requisitesCheckBankText(const Clients &client);

namespace VatPayerCheck {

// Configuration: the service's base address (the request goes to
// <address>/FNSNDSCAWS_2?wsdl), the request namespace, and the two public
// pages the answer box opens.
Setting<QString> serviceAddress();
Setting<QString> requestNamespace();
Setting<QString> registerPageAddress();
Setting<QString> bailiffsPageAddress();

QString fnsRegisterPage();
QString bailiffsSearchPage();

// The SOAP body for one taxpayer; `date` 0 sends an empty DT.
QByteArray buildRequest(const QString &inn, const QString &kpp, DayNumber date);

// The status text for a State code by the counterparty's kind; "???" for a
// code outside 0 to 12 or one that is not a number.
QString statusText(const QString &state, quint8 fizik);

} // namespace VatPayerCheck
