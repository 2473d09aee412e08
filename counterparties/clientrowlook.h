#pragma once

#include <QString>

struct Clients;

// How a row of the counterparty list looks, cell by cell: the marker
// colour, the mark's flag, the exclusion icon of the black list, and the
// cells whose requisites fail their check (shown in red, yellow when the
// row is selected). The checks never hide a row.
class ClientRowLook
{
public:
    // The list's fields, numbered as the list's layout names them.
    enum Field {
        Marker = 1,
        FullName,
        ShortName,
        Kind,
        Inn,
        Kpp,
        Account,
        CorrAccount,
        Bik,
        Bank,
        Group,
        Message,
    };

    struct Cell
    {
        bool invalid = false;
        QString icon;       // design name of the picture, empty for none
        int marker = 0;     // 1..35: the cell is painted in the marker's colour
    };

    static Cell cell(const Clients &client, int field);
    // The flag shown for a mark: 1 "~Flag2.ico", 2 "~Flag3.ico", 3 "~Flag1.ico",
    // 4 "~Flag4.ico", else none.
    static QString markIcon(int mark);
};
