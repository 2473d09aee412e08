#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/clients.h"
#include "core/reportrecordsource.h"
#include "platform/table.h"

// The counterparties a report runs over: table Clients in the order of one
// of its keys, through a filter, or the one counterparty of a number. Rows
// are read in short chunks, so a large directory is never held at once. The
// table stays its window's; the source only reads it.
class ClientsRecordSource final : public ReportRecordSource
{
public:
    using Filter = std::function<bool(const Clients &)>;

    ClientsRecordSource(Table<Clients> *table, int key);

    void setFilter(Filter filter) { m_filter = std::move(filter); }
    // Only the counterparty with this number (read by BY_NUMBER).
    void setNumber(qint32 number);

    void reset() override;
    Read next() override;

    const Clients &current() const { return m_current; }

private:
    static constexpr int ChunkSize = 200;

    Table<Clients> *m_table;
    int m_key;
    Filter m_filter;
    std::optional<Clients> m_bound;
    std::vector<TableRow<Clients>> m_chunk;
    size_t m_pos = 0;
    std::optional<TableRow<Clients>> m_last;
    bool m_exhausted = false;
    Clients m_current;
};
