#pragma once

#include <optional>

#include <QString>

#include "core/bikcode.h"
#include "core/clients.h"
#include "platform/result.h"

class TableManagers;

// The rules of the counterparty card that do not depend on its window: what
// a record looks like when it is saved, the KPP worked out from the INN, and
// the bank filled in from the BIK directory.
class ClientCard
{
public:
    // Before a record is written (`inserting`: a new card): on insert a
    // clipped INN of 12 characters or more makes the card a person's; line
    // breaks in the full name become blanks; a blank short name takes the
    // first 20 characters of the full name; the person flag is stored as 0
    // or 1; an own firm's stamp and signature flags are kept only for an
    // own firm.
    static void prepareForSave(Clients &client, bool inserting);
    // A new card starts as a legal entity.
    static void primeNew(Clients &client);

    // The KPP a firm registered at its home office usually has: the first
    // four characters of the INN (padded with blanks) followed by "01001".
    static QString kppFromInn(const QString &inn);

    // The BIK the directory is searched by: the typed text without leading
    // or trailing blanks, its first nine characters.
    static QString lookupBik(const QString &typed);

    enum class BankLookup { DirectoryEmpty, NotFound, Found };
    struct Bank
    {
        BankLookup outcome = BankLookup::NotFound;
        BIKCode bank;
        QString town;   // the bank's town, clipped; empty when unknown
    };
    // Looks the BIK up in the window's BIK directory.
    static Result<Bank> findBank(TableManagers &tables, const QString &typedBik);
    // The town of a directory record (empty when it has none).
    static QString townOf(TableManagers &tables, const BIKCode &bank);
    // Whether the bank is being wound up (a liquidator was appointed).
    static bool isLiquidating(const BIKCode &bank) { return bank.PTTYPE == 90; }
    // Puts the bank's name (with its town) and correspondent account into
    // the card; the BIK stays as typed.
    static void fillBank(Clients &client, const BIKCode &bank, const QString &town);
};
