#pragma once

#include "core/reportrecordsource.h"
#include "counterparties/clienttablereport.h"
#include "counterparties/clienttestscan.h"

// "Реестр контрагентов с ошибками в реквизитах": the counterparties the
// requisites test found failing, in name order, each with its reason.
class ClientTestReport final : public ClientTableReport
{
    Q_OBJECT

public:
    explicit ClientTestReport(QList<ClientTestFinding> findings, QObject *parent = nullptr);

    // The rows printed so far.
    int printedCount() const { return m_printed; }

    static QString dialogTitle();
    // The reason as printed: "|" of the tax service's texts breaks the line.
    static QString printedError(const QString &error);

protected:
    Step printRecord() override;

private:
    class FindingSource final : public ReportRecordSource
    {
    public:
        explicit FindingSource(QList<ClientTestFinding> findings) : m_findings(std::move(findings)) {}
        void reset() override { m_pos = -1; }
        Read next() override;
        qint64 expectedCount() const override { return m_findings.size(); }
        const ClientTestFinding &current() const { return m_findings.at(m_pos); }

    private:
        QList<ClientTestFinding> m_findings;
        qsizetype m_pos = -1;
    };

    FindingSource m_source;
    int m_printed = 0;
};
