#pragma once

#include <QList>

#include "counterparties/dadataclient.h"
#include "platform/rowsource.h"

// The rows of a company search (at most 20) held in memory for the list:
// kept in full-name order, or in the order of one field when the list's
// header asks for it. Its record is the DaDataCompany of the row.
class CompanyRowSource final : public RowSource
{
public:
    enum Field {
        F_NAME = 1, F_INN, F_KPP, F_OGRN, F_TYPE, F_ADDRESS, F_ACTDATE, F_REGDATE, F_LIQDATE, F_STATUS,
        F_DIR, F_DOL, F_BCOUNT, F_BTYPE, F_OKVED, F_OKPO, F_OKATO, F_OKTMO, FieldCount = F_OKTMO
    };

    void setRows(QList<DaDataCompany> rows);
    void clear() { setRows({}); }
    const QList<DaDataCompany> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Orders the rows by a field (0: back to full names).
    void sortBy(int field);
    int sortField() const { return m_sortField; }

    int fieldCount() const override { return FieldCount; }
    QString fieldName(int field) const override;
    QVariant value(const Row &row, int field) const override;
    int fieldScale(int) const override { return 0; }
    Result<Rows> readFirst(int count) override;
    Result<Rows> readLast(int count) override;
    Result<Rows> readAfter(const Row &row, int count) override;
    Result<Rows> readBefore(const Row &row, int count) override;
    bool canLocate() const override { return false; }
    Result<Rows> readFrom(const QString &, int) override { return Rows{}; }
    Result<Rows> readNear(double fraction, int count) override;
    double position(const Row &row) override;
    Result<Row> reread(const Row &row) override;
    std::any record(const Row &row) const override;

    static QVariant fieldValue(const DaDataCompany &c, int field);

private:
    Row rowAt(qsizetype index) const;
    Rows range(qsizetype from, qsizetype to) const;
    void order();

    QList<DaDataCompany> m_rows;
    int m_sortField = 0;
};
