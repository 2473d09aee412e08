/*
 * Prints one table row per counterparty that passes the filter. The constructor sets up columns,
 * filter and heading; the engine then calls printRecord for the source's current record.
 */
#include "counterparties/clientregisterreport.h"

#include "counterparties/filterclient.h"

using namespace Qt::StringLiterals;

namespace {
// The order must match the values passed to printRow in printRecord. The widths add up to 277.
QList<ClientTableReport::Column> registerColumns()
{
    return {
        {u"Наименование"_s, 62, false},
        {u"Наименование банка"_s, 50, true},
        {u"Счета"_s, 46, true},
        {u"БИК"_s, 20, true},
        {u"Адрес"_s, 62, false},
        {u"Коды учета"_s, 37, false},
    };
}
} // namespace

ClientRegisterReport::ClientRegisterReport(Table<Clients> *clients, const QString &par1, const QString &par2,
                                           QObject *parent)
    : ClientTableReport(registerColumns(), parent), m_source(clients, Clients::BY_NAME)
{
    // The parameters are captured by value because the filter runs after the constructor has
    // returned, when references to them could dangle.
    m_source.setFilter([par1, par2](const Clients &c) { return FilterClient(c, par1, par2); });
    setRecordSource(&m_source);
    setHeading(title());
}

QString ClientRegisterReport::title()
{
    return u"Реестр контрагентов"_s;
}

ReportEngine::Step ClientRegisterReport::printRecord()
{
    const Clients &c = m_source.current();
    printRow({c.PAY_1.trimmed(), c.BANK1.trimmed(), accountsText(c), biksText(c), c.ADRESS.trimmed(),
              u"ИНН: "_s + c.INN.trimmed() + u"\nКПП: "_s + c.KPP.trimmed()});
    return Step::Continue;
}
