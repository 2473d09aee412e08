#pragma once

#include <QHash>
#include <QString>

#include "core/vesk.h"
#include "counterparties/clienttablereport.h"
#include "payments/veskordersource.h"
#include "platform/daynumber.h"

class TableManagers;

// The three payment registers: the wired documents of a period by document
// date, by bank statement date, or of one recipient.
enum class VeskRegisterKind { ByDate, ByBank, ByClient };

// The register's own filter, as the window's options set it.
struct VeskRegisterOptions
{
    bool byFirm = false;       // Loc:F1
    qint32 firm = 0;           // Loc:C1, compared with VES:PAY
    bool byProject = false;    // Loc:F2
    quint16 project = 0;       // Loc:C2, compared with VES:VID
    int mark = 2;              // Loc:Z: 2 all, 1 marked, 0 unmarked
};

// One register's filter over a document, the period given (the recipient
// register filters by date here; the others bound it by their key).
bool veskRegisterPasses(VeskRegisterKind kind, const VeskRegisterOptions &options, const Vesk &doc,
                        DayNumber start, DayNumber end);

// The register printed: its heading on every page (with the recipient's
// full name in the recipient register), the numbered documents with their
// amounts, and "ВСЕГО" at the foot of each page, the total of every document
// printed up to the end of that page.
class VeskRegisterReport final : public ClientTableReport
{
    Q_OBJECT

public:
    VeskRegisterReport(TableManagers &tables, VeskRegisterKind kind, DayNumber start, DayNumber end,
                       QObject *parent = nullptr);

    static QString reportName(VeskRegisterKind kind);
    static QString title(VeskRegisterKind kind);
    static QString heading(VeskRegisterKind kind, DayNumber start, DayNumber end);

    void setOptions(const VeskRegisterOptions &options) { m_options = options; }
    // The recipient register's counterparty (CLI:NOMER) and its full name;
    // one that was not found lists nothing.
    void setRecipient(qint32 number, bool found, const QString &fullName);

    qint64 total() const { return m_total; }
    int printedCount() const { return m_count; }

protected:
    bool OpenReport() override;
    Step printRecord() override;
    void printPageFooter(ReportPage &page, int pageNumber) override;
    QString subheading() const override { return m_recipientName; }

private:
    QString projectName(quint16 number);

    TableManagers &m_tables;
    VeskRegisterKind m_kind;
    DayNumber m_start;
    DayNumber m_end;
    VeskRegisterOptions m_options;
    qint32 m_recipient = 0;
    bool m_recipientFound = false;
    QString m_recipientName;
    VeskOrderSource m_source;
    QHash<quint16, QString> m_projects;
    qint64 m_total = 0;
    int m_count = 0;
};
