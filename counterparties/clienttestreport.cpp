/*
 * Prints a list of failed counterparties handed over at construction. The report keeps the list in
 * its own source, which moves through it one finding at a time, and printRecord turns the current
 * finding into one row of the table.
 */
#include "counterparties/clienttestreport.h"

using namespace Qt::StringLiterals;

namespace {
QList<ClientTableReport::Column> testColumns()
{
    // The widths add up to 277 mm, which leaves 20 mm of the 297 mm of landscape A4 for the
    // margins.
    return {
        {u"Наименование"_s, 66, false},
        {u"Наименование банка"_s, 50, true},
        {u"Счета"_s, 46, true},
        {u"БИК"_s, 20, true},
        {u"Ошибка"_s, 95, false},
    };
}
} // namespace

ReportRecordSource::Read ClientTestReport::FindingSource::next()
{
    // The position starts at -1, so it is raised before the test; current() may be read only after
    // a Record.
    return ++m_pos < m_findings.size() ? Read::Record : Read::End;
}

ClientTestReport::ClientTestReport(QList<ClientTestFinding> findings, QObject *parent)
    : ClientTableReport(testColumns(), parent), m_source(std::move(findings))
{
    setRecordSource(&m_source);
}

QString ClientTestReport::dialogTitle()
{
    return u"Реестр контрагентов с ошибками в реквизитах"_s;
}

QString ClientTestReport::printedError(const QString &error)
{
    QString text = error;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'|', u'\n');
    return text;
}

ReportEngine::Step ClientTestReport::printRecord()
{
    const ClientTestFinding &f = m_source.current();
    printRow({f.name, f.client.BANK1.trimmed(), accountsText(f.client), biksText(f.client), printedError(f.error)});
    ++m_printed;
    return Step::Continue;
}
