#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/reportengine.h"
#include "platform/reportfonts.h"

struct Clients;

// The table of the counterparty registers, on landscape A4: the heading on
// the first page, on every page the column header with "Банковские
// реквизиты" over the bank's name, the accounts and the BIKs, one row per
// counterparty as high as its tallest wrapped text, and the page number at
// the foot.
class ClientTableReport : public ReportEngine
{
    Q_OBJECT

public:
    struct Column
    {
        QString header;
        double width = 0;         // mm
        bool bankGroup = false;   // under "Банковские реквизиты"
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    };

    // A row is never lower than 260 thousandths of an inch, and gets 5 more.
    static constexpr double MinRowHeight = 260 * 25.4 / 1000.0;
    static constexpr double RowExtra = 5 * 25.4 / 1000.0;
    static constexpr double CellPadding = 0.8;

    const QString &heading() const { return m_heading; }
    void setHeading(const QString &heading) { m_heading = heading; }
    // The heading heads every page, not only the first.
    void setHeadingOnEveryPage(bool on) { m_headingEveryPage = on; }

    // The cells of the bank group.
    static QString accountsText(const Clients &client);
    static QString biksText(const Clients &client);

protected:
    ClientTableReport(QList<Column> columns, QObject *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }
    // The left edge of a column in mm.
    double columnLeft(qsizetype column) const;
    // Lines under the heading on each page (a counterparty's name), printed
    // in the heading's place before the column header.
    virtual QString subheading() const { return {}; }

    // One row: a text per column, in column order.
    void printRow(const QStringList &cells);

    void printPageHeader(ReportPage &page, int pageNumber) override;
    void printPageFooter(ReportPage &page, int pageNumber) override;

    // The designed fonts, in the report typeface when one is chosen (so that
    // a row is measured in the face it is drawn in).
    ReportFont font(double pointSize, bool bold = false) const;

private:
    QList<Column> m_columns;
    QString m_heading;
    bool m_headingEveryPage = false;
};
