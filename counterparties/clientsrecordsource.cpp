/*
 * Hands out rows one at a time from chunks of up to 200, continuing each read after the last row
 * of the chunk before. A setup change such as setNumber() does not restart it, so reset() has to
 * follow once reading has begun; reset() keeps the key, the filter and the number.
 */
#include "counterparties/clientsrecordsource.h"

#include "platform/errormanager.h"

ClientsRecordSource::ClientsRecordSource(Table<Clients> *table, int key) : m_table(table), m_key(key)
{
}

void ClientsRecordSource::setNumber(qint32 number)
{
    Clients bound;
    bound.NOMER = number;
    m_bound = bound;
    m_key = Clients::BY_NUMBER;
}

void ClientsRecordSource::reset()
{
    m_chunk.clear();
    m_pos = 0;
    m_last.reset();
    m_exhausted = false;
    m_current = Clients{};
}

ReportRecordSource::Read ClientsRecordSource::next()
{
    if (m_pos >= m_chunk.size()) {
        if (m_exhausted || !m_table)
            return Read::End;
        KeyRead<Clients> read{.key = m_key, .limit = ChunkSize, .filter = m_filter};
        if (m_last)
            read.after = &*m_last;
        if (m_bound) {
            read.lower = &*m_bound;
            read.lowerParts = 1;
            read.upper = &*m_bound;
            read.upperParts = 1;
        }
        auto rows = m_table->read(read);
        if (!rows) {
            // Set before the error is raised, so calls after a failure return End until reset().
            m_exhausted = true;
            ErrorManager::instance().throwError(rows.error());
            return Read::Failure;
        }
        m_chunk = std::move(rows.value());
        m_pos = 0;
        if (m_chunk.size() < size_t(ChunkSize))
            m_exhausted = true;
        if (m_chunk.empty())
            return Read::End;
        m_last = m_chunk.back();
    }
    m_current = m_chunk[m_pos++].rec;
    return Read::Record;
}
