/*
 * Works on the Clients and BIKCode records passed in and keeps no state of its own. For the bank,
 * findBank turns the typed BIK into a search key and returns the directory record with its town,
 * ready for fillBank, which changes only the card in memory. Writing the card is left to the
 * caller, once prepareForSave has put its fields in order.
 */
#include "counterparties/clientcard.h"

#include "core/biktown.h"
#include "core/tablemanagers.h"
#include "counterparties/clientrequisites.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

void ClientCard::prepareForSave(Clients &client, bool inserting)
{
    // Only a new card guesses the kind from the INN: an existing one keeps
    // what the user set.
    if (inserting && FieldText::clip(client.INN).size() > 11)
        client.FIZIK = 1;
    // Old files may hold other non-zero values; every write stores 0 or 1.
    client.FIZIK = client.FIZIK != 0 ? 1 : 0;
    // Flattened before the short name is taken from it; the other way round a line break could end
    // up in NAME.
    client.PAY_1 = CRLFToSpace(client.PAY_1);
    if (FieldText::clip(client.NAME).isEmpty())
        client.NAME = FieldText::cut(client.PAY_1, 20);
    if (client.HOME == 0) {
        client.NOSTAMP = 0;
        client.NO2SEAL = 0;
    }
}

void ClientCard::primeNew(Clients &client)
{
    client.FIZIK = 0;
}

QString ClientCard::kppFromInn(const QString &inn)
{
    // INN "7701234567" gives "7701" + "01001" = "770101001".
    return FieldText::clip(QString(FieldText::pad(inn, 4) + u"01001"_s));
}

QString ClientCard::lookupBik(const QString &typed)
{
    return FieldText::cut(typed.trimmed(), 9);
}

QString ClientCard::townOf(TableManagers &tables, const BIKCode &bank)
{
    auto towns = tables.table<BIKTown>();
    if (!towns)
        return {};
    BIKTown probe;
    probe.NUMBER = bank.TOWN;
    // Any failure here, not just a missing record, yields an empty town, so findBank still reports
    // the bank as found.
    auto town = towns.value()->fetch(BIKTown::BYNUMBER, probe);
    return town ? FieldText::clip(town->rec.NAME) : QString();
}

Result<ClientCard::Bank> ClientCard::findBank(TableManagers &tables, const QString &typedBik)
{
    auto banks = tables.table<BIKCode>();
    if (!banks)
        return banks.error();
    Bank out;
    // Asked with a default record only to learn whether the directory holds anything, so that an
    // empty directory is not reported as an unknown BIK.
    auto first = banks.value()->locate(BIKCode::BY_BIK, BIKCode{});
    if (!first)
        return first.error();
    if (!first.value()) {
        out.outcome = BankLookup::DirectoryEmpty;
        return out;
    }
    BIKCode probe;
    probe.NEWNUM = lookupBik(typedBik);
    auto found = banks.value()->fetch(BIKCode::BY_BIK, probe);
    if (!found) {
        // Only a missing record is an ordinary outcome; other failures go back as errors.
        if (found.error().code != RuntimeError::RecordNotFound)
            return found.error();
        out.outcome = BankLookup::NotFound;
        return out;
    }
    out.outcome = BankLookup::Found;
    out.bank = found->rec;
    out.town = townOf(tables, out.bank);
    return out;
}

void ClientCard::fillBank(Clients &client, const BIKCode &bank, const QString &town)
{
    client.COUNT2 = bank.KSNP;
    QString name = FieldText::clip(bank.NAMEP);
    if (!town.isEmpty())
        name += u", г. "_s + town;
    client.BANK1 = FieldText::cut(name, 100);
}
