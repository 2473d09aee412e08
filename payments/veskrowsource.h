#pragma once

#include <QHash>

#include "core/clients.h"
#include "core/vesk.h"
#include "core/vid.h"
#include "platform/daynumber.h"
#include "platform/rowsource.h"
#include "platform/tablerowsource.h"

// One row of the document list: the document joined with its recipient, its
// payer and its project.
struct VeskListRow
{
    TableRow<Vesk> doc;
    Clients recipient;
    Clients payer;
    Vid project;
};

// The rows of the document list: documents in the order and range of the
// current tab, each joined with its counterparties and project (looked up as
// the row is read, remembered while the source lives), filtered by the
// search mask over the joined texts. Reads never count: a list of 100 000
// opens and reaches its end as fast as one of 100.
//
// Fields 1..19 are the columns of the designed layout, 20..29 the unseen
// values a row carries; Field names them.
class VeskRowSource final : public RowSource
{
public:
    enum Field {
        F_COLOR = 1, F_MARK, F_NOMER, F_DATEX, F_SDN, F_D_BANK, F_CLI_PAY_1, F_CLI_NAME, F_S1, F_KE,
        F_STATUS, F_QU1, F_CLI_INN, F_CLI_BANK1, F_CLI_COUNT1, F_CLI_COUNT2, F_CLI_BIK1, F_CL2_PAY_1,
        F_VID_NAME,
        F_REMARK_1, F_DOC_REM, F_CL2_INN, F_CLI_ADRESS, F_NUMBER, F_POTREB, F_VID, F_CL2_NOMER,
        F_VID_NUMBER, F_CLI_NOMER,
        FieldCount = F_CLI_NOMER
    };

    // The tabs of the list: 1 period, 2 statement, 3 unwired, 4 recipient,
    // 5 project, 6 amount.
    enum Tab { PeriodTab = 1, StatementTab, UnwiredTab, RecipientTab, ProjectTab, AmountTab };

    // The tables are the window's and stay open while the source lives.
    VeskRowSource(Table<Vesk> *docs, Table<Clients> *clients, Table<Vid> *projects);

    // Chooses the tab's order and range. Tabs 1 to 5 show the period
    // `start` .. `end` (tab 2 by statement date); 4 the recipient, 5 the
    // project given; 6 every document by amount, without the search.
    void setTab(int tab, DayNumber start, DayNumber end, qint32 recipient = 0, quint16 project = 0);
    int tab() const { return m_tab; }
    // The search mask in force ("*ТЕКСТ*"); empty shows all. Tab 6 ignores it.
    void setSearchMask(const QString &mask);
    const QString &searchMask() const { return m_mask; }
    // Forgets the counterparties and projects looked up (after they changed).
    void forgetJoins();

    static const VeskListRow &listRow(const Row &row) { return *static_cast<const VeskListRow *>(row.data.get()); }
    // The row of a stored document, for reread() to join and place.
    static Row rowOf(const TableRow<Vesk> &doc);
    // The icon slot of a mark (1..4), 0 for none; slot 5 is the lock of wired documents.
    static int markSlot(int mark);
    static constexpr int LockSlot = 5;

    int fieldCount() const override { return FieldCount; }
    QString fieldName(int field) const override;
    QVariant value(const Row &row, int field) const override;
    int fieldScale(int field) const override { return field == F_S1 ? 2 : 0; }

    Result<Rows> readFirst(int count) override;
    Result<Rows> readLast(int count) override;
    Result<Rows> readAfter(const Row &row, int count) override;
    Result<Rows> readBefore(const Row &row, int count) override;
    bool canLocate() const override { return m_inner.canLocate(); }
    Result<Rows> readFrom(const QString &locator, int count) override;
    Result<Rows> readNear(double fraction, int count) override;
    double position(const Row &row) override;
    Result<Row> reread(const Row &row) override;
    std::any record(const Row &row) const override;

private:
    // Whether a document belongs to the tab's range (a row read again after
    // a change may have left it).
    bool inTab(const Vesk &doc) const;
    const Clients &client(qint32 number) const;
    const Vid &project(quint16 number) const;
    Row join(const Row &inner) const;
    Result<Rows> joined(Result<Rows> rows) const;
    static Row innerRow(const Row &row);

    Table<Vesk> *m_docs;
    Table<Clients> *m_clients;
    Table<Vid> *m_projects;
    TableRowSource<Vesk> m_inner;
    int m_tab = PeriodTab;
    DayNumber m_start = 0;
    DayNumber m_end = 0;
    qint32 m_recipient = 0;
    quint16 m_project = 0;
    QString m_mask;
    mutable QHash<qint32, Clients> m_clientCache;
    mutable QHash<quint16, Vid> m_projectCache;
};
