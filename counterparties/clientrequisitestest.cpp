/*
 * Runs the checks of one counterparty from the cheapest to the one that asks the tax service, and
 * reports a single reason per counterparty. The INNs met are kept between calls to check, so its
 * result depends on which counterparties came before. The remaining functions build the texts of
 * the report around these results.
 */
#include "counterparties/clientrequisitestest.h"

#include <QDate>

#include "core/clients.h"
#include "counterparties/clientrequisites.h"

using namespace Qt::StringLiterals;

ClientRequisitesTest::ClientRequisitesTest(const ClientTestOptions &options, BikDirectoryLookup lookup, FnsCheck fns)
    : m_options(options), m_lookup(std::move(lookup)), m_fns(std::move(fns))
{
    // Without a check supplied by the caller, CheckFNSStatus is used; a supplied one takes its
    // place entirely.
    if (!m_fns) {
        m_fns = [](quint8 fizik, DayNumber date, const QString &name, const QString &inn, const QString &kpp) {
            return CheckFNSStatus(fizik, date, name, inn, kpp);
        };
    }
}

QString ClientRequisitesTest::duplicateInnText()
{
    return u"Дублирование поля ИНН в списке контрагентов"_s;
}

int ClientRequisitesTest::check(const Clients &client, QString *error)
{
    QString message;
    int failed = CheckBankRequisites(client, 1, &message, m_lookup);

    const QString inn = client.INN.trimmed().left(InnLength);
    if (m_options.checkDuplicates && !inn.isEmpty()) {
        // The INN is remembered even if the bank check failed, so a later card with it still
        // counts as a repeat. The first bearer itself is not reported: of three cards sharing an
        // INN, the second and third fail. An earlier bank message is kept over the duplicate text.
        if (!m_inns.contains(inn)) {
            m_inns.insert(inn, client.NOMER);
        } else if (failed == 0) {
            failed = 1;
            message = duplicateInnText();
        }
    }

    // Asked only about counterparties that passed everything before, so an earlier reason is not
    // overwritten.
    if (m_options.checkFns && failed == 0) {
        const FnsStatusResult answer = m_fns(client.FIZIK, m_options.fnsDate, client.PAY_1.trimmed(),
                                             client.INN.trimmed(), client.KPP.trimmed());
        failed = answer.result != 0 ? 1 : 0;
        // Taken over on success too, so a filled message alone does not mean failure.
        message = answer.message;
    }

    if (error)
        *error = message.left(ErrorLength);
    return failed;
}

QString ClientRequisitesTest::clientName(const Clients &client)
{
    return ClientRequisites(client, 5).left(NameLength);
}

QString ClientRequisitesTest::title(const ClientTestOptions &options, DayNumber workDate)
{
    const DayNumber date = options.checkFns ? options.fnsDate : workDate;
    // A date that does not convert leaves its place in the heading empty.
    const QDate day = DayNumbers::toDate(date);
    const QString dateText = day.isValid() ? day.toString(u"dd.MM.yyyy"_s) : QString();
    return u"Реестр контрагентов с ошибками в реквизитах на "_s + dateText + u" ("_s
        + (options.checkFns ? u"с проверкой"_s : u"без проверки"_s) + u" на сайте ФНС России)"_s;
}

QString ClientRequisitesTest::nothingFoundText(bool bikDirectoryFilled)
{
    return bikDirectoryFilled
        ? u"Ошибки в реквизитах контрагентов отсутствуют !"_s
        : u"Ошибки в реквизитах контрагентов не найдены -| рекомендуем загрузить справочник БИК и повторить проверку !"_s;
}
