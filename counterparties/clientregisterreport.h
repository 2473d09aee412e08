#pragma once

#include "counterparties/clientsrecordsource.h"
#include "counterparties/clienttablereport.h"

// "Реестр контрагентов": every counterparty of the chosen part of the
// directory (FilterClient over the list's tab and group) in name order, with
// its bank requisites, address and INN and KPP.
class ClientRegisterReport final : public ClientTableReport
{
    Q_OBJECT

public:
    ClientRegisterReport(Table<Clients> *clients, const QString &par1, const QString &par2,
                         QObject *parent = nullptr);

    static QString title();

protected:
    Step printRecord() override;

private:
    ClientsRecordSource m_source;
};
