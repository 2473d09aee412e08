/*
 * Feeds a report with payment documents one at a time, each joined with its payer, recipient and
 * kind name. A setter chooses the key and its bounds, reset() puts the reading back to the start,
 * and next() refills a chunk when needed, joins one document and leaves it in m_current. Failures
 * are shown here through the error manager, and the caller gets Read::Failure.
 */
#include "payments/veskordersource.h"

#include "core/chem.h"
#include "core/clients.h"
#include "core/tablemanagers.h"
#include "platform/errormanager.h"

namespace {

// The counterparty of a number, a cleared record for 0 or a missing one.
template <class R>
Result<Clients> counterparty(TableManagers &tables, qint32 number)
{
    if (number == 0)
        return Clients{};
    auto table = tables.table<R>();
    if (!table)
        return table.error();
    R probe;
    probe.NOMER = number;
    auto row = table.value()->fetch(Clients::BY_NUMBER, probe);
    if (!row)
        return Clients{};
    // Keeps just the Clients part of the row, so payers and recipients share one type although
    // they come from different tables.
    return static_cast<const Clients &>(row.value().rec);
}

} // namespace

VeskOrderSource::VeskOrderSource(TableManagers &tables) : m_tables(tables)
{
}

// Sets the bounds only. After a reading has begun, reset() must follow, or next() would go on with
// the old chunk and position.
void VeskOrderSource::setRange(DayNumber first, DayNumber last)
{
    m_key = Vesk::BY_DATE;
    m_lower = Vesk{};
    m_upper = Vesk{};
    m_lower.DATEX = first;
    m_upper.DATEX = last;
}

void VeskOrderSource::setDocument(qint32 number)
{
    m_key = Vesk::KEY_1;
    m_lower = Vesk{};
    m_lower.NUMBER = number;
    // Equal bounds on a unique key leave at most one document.
    m_upper = m_lower;
}

void VeskOrderSource::setKeyRange(int key, const Vesk &lower, const Vesk &upper)
{
    m_key = key;
    m_lower = lower;
    m_upper = upper;
}

// Key, bounds and filter survive, so the same selection can be read again. The remembered parties
// and kind are dropped and will be fetched anew.
void VeskOrderSource::reset()
{
    m_chunk.clear();
    m_pos = 0;
    m_last.reset();
    m_exhausted = false;
    m_current = PaymentOrderInput{};
    m_lastPayer.reset();
    m_lastRecipient.reset();
    m_lastKind.reset();
}

bool VeskOrderSource::join(PaymentOrderInput &input)
{
    const Vesk &doc = input.doc;
    // Only the last payer is remembered: payers 5, 5, 7, 5 cost three lookups, not four.
    if (m_lastPayer && m_lastPayer->first == doc.PAY) {
        input.payer = m_lastPayer->second;
    } else {
        auto payer = counterparty<Clients2>(m_tables, doc.PAY);
        if (!payer) {
            ErrorManager::instance().throwError(payer.error());
            return false;
        }
        input.payer = payer.value();
        m_lastPayer = std::make_pair(doc.PAY, input.payer);
    }
    if (m_lastRecipient && m_lastRecipient->first == doc.POTREB) {
        input.recipient = m_lastRecipient->second;
    } else {
        auto recipient = counterparty<Clients>(m_tables, doc.POTREB);
        if (!recipient) {
            ErrorManager::instance().throwError(recipient.error());
            return false;
        }
        input.recipient = recipient.value();
        m_lastRecipient = std::make_pair(doc.POTREB, input.recipient);
    }

    if (m_lastKind && m_lastKind->first == doc.CHEM_VID) {
        input.kindName = m_lastKind->second;
    } else {
        input.kindName.clear();
        if (doc.CHEM_VID != 0) {
            auto kinds = m_tables.table<Chem>();
            if (!kinds) {
                ErrorManager::instance().throwError(kinds.error());
                return false;
            }
            Chem probe;
            probe.NUMBER = doc.CHEM_VID;
            if (auto row = kinds.value()->fetch(Chem::BY_NUMBER, probe))
                input.kindName = row.value().rec.NAME;
        }
        // Remembered even when the kind is 0 or was not found, so the empty name is not looked up
        // again for the next document.
        m_lastKind = std::make_pair(doc.CHEM_VID, input.kindName);
    }
    return true;
}

ReportRecordSource::Read VeskOrderSource::next()
{
    // With 450 matching documents the reads bring 200, 200 and 50, and the short third one ends
    // the reading. With 400, the third read comes back empty and gives End at once.
    if (m_pos >= m_chunk.size()) {
        if (m_exhausted)
            return Read::End;
        auto docs = m_tables.table<Vesk>();
        if (!docs) {
            m_exhausted = true;
            ErrorManager::instance().throwError(docs.error());
            return Read::Failure;
        }
        KeyRead<Vesk> read{.key = m_key, .limit = ChunkSize, .filter = m_filter};
        // Resumes after the last row of the previous chunk. m_last is a separate copy, so it stays
        // valid when m_chunk is replaced.
        if (m_last)
            read.after = &*m_last;
        read.lower = &m_lower;
        read.lowerParts = 1;
        read.upper = &m_upper;
        read.upperParts = 1;
        auto rows = docs.value()->read(read);
        if (!rows) {
            m_exhausted = true;
            ErrorManager::instance().throwError(rows.error());
            return Read::Failure;
        }
        m_chunk = std::move(rows.value());
        m_pos = 0;
        // Relies on the limit counting documents that passed the filter; otherwise a filtered
        // chunk would look like the last one.
        if (m_chunk.size() < size_t(ChunkSize))
            m_exhausted = true;
        if (m_chunk.empty())
            return Read::End;
        m_last = m_chunk.back();
    }
    m_current = PaymentOrderInput{};
    m_current.doc = m_chunk[m_pos++].rec;
    // A failed join ends the whole reading: with the chunk cleared and m_exhausted set, the next
    // call returns End until reset().
    if (!join(m_current)) {
        m_exhausted = true;
        m_chunk.clear();
        return Read::Failure;
    }
    return Read::Record;
}
