#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include "core/clients.h"
#include "core/drequest.h"
#include "core/rangemark.h"
#include "core/vesk.h"
#include "payments/clientbankexchange.h"
#include "payments/filltemplate.h"
#include "platform/daynumber.h"
#include "platform/result.h"
#include "platform/table.h"

class TableManagers;

// The selection of the client-bank export window: the unwired documents of a
// period gathered into the window's own DRequest memory table, their marks,
// and the export of the marked ones into the exchange file. It shows no box
// itself; the check of a document (which may ask the user) is handed in.
//
//   CBExportSelection sel(tables);
//   sel.beginQuery(start, end, taxes, check);
//   while (!sel.queryStep(50).value()) { /* let the window breathe */ }
//   sel.exportSelected(path, params, marker);
class CBExportSelection
{
public:
    // 1 to select the document, 0 to leave it out (the check before printing).
    using Check = std::function<int(const Vesk &doc, const Clients &payer, const Clients &recipient,
                                    const QString &kbk)>;

    explicit CBExportSelection(TableManagers &tables);

    // The rows (the window's memory table), opened on first use.
    Result<Table<DRequest> *> rows();

    // --- the query ------------------------------------------------------------

    // Empties the table and starts the walk over the documents dated from
    // `start` to `end` (both included) that are not wired and not reserved
    // for an insert still open in its form. `check` decides
    // each document's first mark; without one every document is selected.
    Result<void> beginQuery(DayNumber start, DayNumber end, const TemplateTaxes &taxes, Check check = {});
    // Goes on with the walk for about `budgetMs` milliseconds (at least one
    // document). True when the walk has ended.
    Result<bool> queryStep(int budgetMs);
    bool queryRunning() const { return m_query.has_value(); }
    // Runs a whole query at once.
    Result<void> query(DayNumber start, DayNumber end, const TemplateTaxes &taxes, Check check = {});

    // --- the marks ------------------------------------------------------------

    int selectedCount() const { return m_selected; }
    Result<int> rowCount();
    // "Выбрано: N из M", "Найдено: M", or empty without rows.
    Result<QString> indicators();

    // Inverts the mark of one row (by DRE:ID).
    Result<void> toggle(qint32 id);
    using Range = RangeMark::Outcome;
    // The range command on the row `id` (0 when no row is current).
    Result<Range> range(qint32 id);
    qint32 anchor() const { return m_range.anchor(); }
    void dropAnchor() { m_range.dropAnchor(); }
    // 1 selects every row, 0 clears every row, 3 inverts every row.
    Result<void> markAll(int mode);
    // Deletes every row.
    Result<void> clear();

    // --- the export -----------------------------------------------------------

    // The export marker: when `on`, every written document gets the marker
    // `color` (its row's colour follows).
    struct Marker
    {
        bool on = false;
        int color = 0;
    };
    // Writes the marked rows that still have their document into `path`
    // (replacing the file only when the whole file was written). The markers
    // are stored afterwards, only on the documents the file holds; a marker
    // that cannot be stored leaves that document as it was.
    Result<ClientBankExportReport> exportSelected(const QString &path, const ClientBankExportParams &params,
                                                  Marker marker);

    // The final message of an export: the count, then the documents left out
    // and those a bank may refuse ("|" breaks lines).
    static QString exportMessage(const ClientBankExportReport &report);

    static QString rangeMessage(Range outcome);

private:
    struct QueryState
    {
        DayNumber start = 0;
        DayNumber end = 0;
        TemplateTaxes taxes;
        Check check;
        std::optional<TableRow<Vesk>> last;
        bool done = false;
    };

    Result<void> setSelect(const TableRow<DRequest> &row, quint8 select);
    Result<DRequest> rowOf(const Vesk &doc, const QueryState &q);
    Result<std::vector<TableRow<DRequest>>> allRows();

    template <class R>
    R lookup(qint32 number);
    QString bankTown(const QString &bik, QHash<QString, QString> &cache);

    TableManagers &m_tables;
    std::optional<QueryState> m_query;
    int m_selected = 0;
    RangeMark m_range;
};
