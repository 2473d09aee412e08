#include "counterparties/filterclient.h"

#include "core/clients.h"

namespace {
// A text read as a number: blanks around it are ignored, anything that is
// not a number reads as 0.
int number(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

bool FilterClient(const Clients &client, const QString &par1, const QString &par2)
{
    switch (number(par1)) {
    case 1:
        return !client.PAY_1.trimmed().isEmpty();
    case 2:
        return client.CVID == number(par2);
    case 3:
        return client.HOME != 0;
    case 4:
        return client.BLACKLIS == 0;
    case 5:
        return client.BLACKLIS != 0;
    case 6:
        return true;
    default:
        return false;
    }
}
