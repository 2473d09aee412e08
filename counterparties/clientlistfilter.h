#pragma once

#include <QString>
#include <QtGlobal>

struct Clients;

// What the counterparty lists show of the directory: the search mask over
// one text per counterparty, and the form of ownership. The search text is
// "^" + the full name + "|" + the other requisites run together, so that a
// mask wrapped in "*" finds a plain text anywhere while "^ООО" finds names
// that begin with ООО and "ООО|" names that end with it.
class ClientListFilter
{
public:
    // The form-of-ownership choice of the list.
    enum Ownership { Legal = 0, Person = 1, All = 2 };

    // The text a counterparty is searched in, upper-cased.
    static QString searchText(const Clients &client);
    // The person flag as the lists show and filter it: 0 a legal entity,
    // any other value a natural person or sole proprietor.
    static bool isPerson(const Clients &client);
    // Column "В": "Ф" for a person, "Ю" for a legal entity.
    static QString kindLetter(const Clients &client);

    // The mask of the list's search field (ListSearchField::mask()): empty
    // for no search, else "*" + the upper-cased text + "*".
    void setMask(const QString &mask) { m_mask = mask; }
    const QString &mask() const { return m_mask; }
    void setOwnership(int ownership) { m_ownership = ownership; }
    int ownership() const { return m_ownership; }

    bool accepts(const Clients &client) const;
    bool matchesSearch(const Clients &client) const;
    bool matchesOwnership(const Clients &client) const;

private:
    QString m_mask;
    int m_ownership = All;
};
