#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/reportrecordsource.h"
#include "core/vesk.h"
#include "payments/paymentorderlayout.h"
#include "platform/daynumber.h"
#include "platform/table.h"

class TableManagers;

// The documents a payment order report prints, each joined with its payer
// (Clients2), its recipient (Clients) and its payment kind (Chem): either
// every document dated within a range, in the order of date and number
// (key BY_DATE), the one document of a unique number (KEY_1), or the
// documents of any key's range through a filter (the registers). Documents
// are read in chunks; the tables are the window's own.
class VeskOrderSource final : public ReportRecordSource
{
public:
    using Filter = std::function<bool(const Vesk &)>;

    explicit VeskOrderSource(TableManagers &tables);

    void setRange(DayNumber first, DayNumber last);
    void setDocument(qint32 number);
    // Any key of Vesk, bounded on its leading component by the same field of
    // `lower` and `upper`.
    void setKeyRange(int key, const Vesk &lower, const Vesk &upper);
    // Documents the filter refuses are skipped (before they are joined).
    void setFilter(Filter filter) { m_filter = std::move(filter); }

    void reset() override;
    Read next() override;

    const PaymentOrderInput &current() const { return m_current; }

private:
    static constexpr int ChunkSize = 200;

    bool join(PaymentOrderInput &input);

    TableManagers &m_tables;
    int m_key = Vesk::KEY_1;
    Filter m_filter;
    Vesk m_lower;
    Vesk m_upper;
    std::vector<TableRow<Vesk>> m_chunk;
    size_t m_pos = 0;
    std::optional<TableRow<Vesk>> m_last;
    bool m_exhausted = false;
    PaymentOrderInput m_current;
    // Runs of documents of one payer and kind are common: the last ones read
    // are kept.
    std::optional<std::pair<qint32, Clients>> m_lastPayer;
    std::optional<std::pair<qint32, Clients>> m_lastRecipient;
    std::optional<std::pair<quint16, QString>> m_lastKind;
};
