#pragma once

#include <functional>

#include <QString>
#include <QtGlobal>

struct Clients;

// Checks of the requisites a counterparty brings to a payment order. Each
// check returns 1 when it finds an error and 0 otherwise; when `message` is
// given it is cleared first and, on an error, receives the first error's text.
// Every text is examined trimmed; an empty INN, KPP, account or BIK is not an
// error by itself (only CheckBankRequisites reports a missing part).
//
// `fizik` is the person flag: 0 a legal entity, any other value a natural
// person or sole proprietor.

int CheckINN(const QString &inn, quint8 fizik, QString *message = nullptr);
int CheckKPP(const QString &kpp, quint8 fizik, QString *message = nullptr);
int CheckAccount(const QString &account, const QString &bik, QString *message = nullptr);
int CheckCorrAccount(const QString &corrAccount, const QString &bik, QString *message = nullptr);

// True for a cash settlement centre's BIK: positions 7 to 9 are 000, 001 or
// 002 (a blank or missing position counts as 0).
bool isRkcBik(const QString &bik);

// The answer of the BIK directory for one BIK (nine characters).
enum class BikLookup { DirectoryEmpty, Found, NotFound };
using BikDirectoryLookup = std::function<BikLookup(const QString &bik)>;

// The bank requisites of one counterparty as a whole: identity (INN and KPP
// with the person flag) from a counterparty record, then both accounts, then
// the missing parts, then the bank in the directory. `separatorChoice` 1 joins
// the two lines of a two-line message with a line break, any other value with
// one blank. Without a lookup (or with an empty directory) the bank is not
// looked up. Clients2 records pass here as well.
int CheckBankRequisites(const Clients &client, int separatorChoice, QString *message,
                        const BikDirectoryLookup &lookup = {});

// The same over the 100-character bank text group (BIK at 1-20, settlement
// account 21-50, second BIK 51-70, correspondent account 71-100, counted from
// 1); it carries no INN or KPP, so the identity is not checked.
int CheckBankRequisites(const QString &bankText, int separatorChoice, QString *message,
                        const BikDirectoryLookup &lookup = {});
