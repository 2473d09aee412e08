/*
 * Decides whether a counterparty is listed: the ownership test runs first, and the search text is
 * built only for records that pass it and only when a mask is set.
 */
#include "counterparties/clientlistfilter.h"

#include "core/clients.h"
#include "platform/fieldtext.h"

using namespace Qt::Literals::StringLiterals;

QString ClientListFilter::searchText(const Clients &c)
{
    using FieldText::clip;
    QString text = u"^"_s + clip(c.PAY_1) + u"|"_s;
    // No separator stands between these parts, so a mask can match across two of them: INN ending
    // in "12" and KPP starting with "77" are found by "*1277*".
    for (const QString *part : {&c.INN, &c.KPP, &c.BANK1, &c.COUNT1, &c.COUNT2, &c.BIK1, &c.BIK2, &c.ADRESS,
                                &c.MESSAGEX, &c.PHONE_1, &c.P_REM_1, &c.PHONE_2, &c.P_REM_2})
        text += clip(*part);
    return FieldText::upper(text);
}

bool ClientListFilter::isPerson(const Clients &client)
{
    return client.FIZIK != 0;
}

QString ClientListFilter::kindLetter(const Clients &client)
{
    return isPerson(client) ? u"Ф"_s : u"Ю"_s;
}

bool ClientListFilter::matchesSearch(const Clients &client) const
{
    return m_mask.isEmpty() || FieldText::wildcardMatch(m_mask, searchText(client));
}

bool ClientListFilter::matchesOwnership(const Clients &client) const
{
    // Any value besides Legal and Person, not just All, lets everyone through.
    if (m_ownership != Legal && m_ownership != Person)
        return true;
    return isPerson(client) == (m_ownership == Person);
}

bool ClientListFilter::accepts(const Clients &client) const
{
    return matchesOwnership(client) && matchesSearch(client);
}
