/*
 * Works out the look of one cell from the record alone, so the list can ask for cells in any
 * order.
 */
#include "counterparties/clientrowlook.h"

#include "core/clients.h"
#include "counterparties/requisitesvalidator.h"

using namespace Qt::Literals::StringLiterals;

QString ClientRowLook::markIcon(int mark)
{
    switch (mark) {
    case 1:
        return u"~Flag2.ico"_s;
    case 2:
        return u"~Flag3.ico"_s;
    case 3:
        return u"~Flag1.ico"_s;
    case 4:
        return u"~Flag4.ico"_s;
    default:
        return {};
    }
}

ClientRowLook::Cell ClientRowLook::cell(const Clients &c, int field)
{
    Cell out;
    switch (field) {
    case Marker:
        // A colour outside 1 to 35 leaves the marker at 0, which means unpainted.
        if (c.COLOR >= 1 && c.COLOR <= 35)
            out.marker = c.COLOR;
        break;
    case ShortName:
        out.icon = markIcon(c.MARK);
        break;
    case Inn:
        out.invalid = CheckINN(c.INN, c.FIZIK) != 0;
        if (c.BLACKLIS)
            out.icon = u"~exclude.ico"_s;
        break;
    case Kpp:
        out.invalid = CheckKPP(c.KPP, c.FIZIK) != 0;
        break;
    case Account:
        // Both account checks also take BIK1, so changing the BIK alone can turn these two cells
        // valid or invalid.
        out.invalid = CheckAccount(c.COUNT1, c.BIK1) != 0;
        break;
    case CorrAccount:
        out.invalid = CheckCorrAccount(c.COUNT2, c.BIK1) != 0;
        break;
    // The remaining fields keep the default look: valid, no icon, no marker.
    default:
        break;
    }
    return out;
}
