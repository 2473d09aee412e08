/*
 * Sums documents by walking one table key in batches. key() and the start record choose where the
 * reading begins, inRange() decides where it ends, and counts() picks which of the documents in
 * between are added. The last row read is kept between calls to step(), so each batch resumes
 * after it. The total is complete only once step() returns false.
 */
#include "payments/sumdocuments.h"

SumDocuments::SumDocuments(Table<Vesk> &docs, const Request &request) : m_docs(docs), m_request(request)
{
    // An unknown kind is finished from the start with a total of 0, so the default branches below
    // only meet the kinds read by document date.
    if (m_request.kind < WiredByDate || m_request.kind > ByRecipient)
        m_finished = true;
}

int SumDocuments::key() const
{
    switch (m_request.kind) {
    case Unwired:
    case ByStatementDate:
        return Vesk::BY_BANK;
    case ByRecipient:
        return Vesk::BY_POTREB;
    default:
        return Vesk::BY_DATE;
    }
}

bool SumDocuments::inRange(const Vesk &doc) const
{
    // A false here ends the whole reading, so these tests must follow the order of the key chosen
    // in key(). Unwired documents also need the D_BANK test, because the same key goes on to the
    // wired ones after them.
    switch (m_request.kind) {
    case Unwired:
        return doc.D_BANK == 0 && doc.DATEX <= m_request.end;
    case ByStatementDate:
        return doc.D_BANK <= m_request.end;
    case ByRecipient:
        return doc.POTREB == m_request.recipient && doc.DATEX <= m_request.end;
    default:
        return doc.DATEX <= m_request.end;
    }
}

bool SumDocuments::counts(const Vesk &doc) const
{
    // These documents lie among others in date order, so a mismatch is passed over without ending
    // the reading.
    switch (m_request.kind) {
    case WiredByDate:
        return doc.D_BANK > 0;
    case WiredByProject:
        return doc.D_BANK > 0 && doc.VID == m_request.project;
    default:
        return true;
    }
}

Result<bool> SumDocuments::step(int rows)
{
    if (m_finished)
        return false;
    Vesk from;
    int parts = 1;
    switch (m_request.kind) {
    case Unwired:
        from.D_BANK = 0;
        from.DATEX = m_request.start;
        parts = 2;
        break;
    case ByStatementDate:
        from.D_BANK = m_request.start;
        break;
    case ByRecipient:
        from.POTREB = m_request.recipient;
        from.DATEX = m_request.start;
        parts = 2;
        break;
    default:
        from.DATEX = m_request.start;
        break;
    }
    KeyRead<Vesk> read;
    read.key = key();
    // At least one row is requested, so that a step can always move forward.
    read.limit = std::max(1, rows);
    if (m_last) {
        read.after = &*m_last;
    } else {
        read.from = &from;
        read.fromParts = parts;
    }
    int seen = 0;
    std::optional<TableRow<Vesk>> last;
    auto r = m_docs.forEach(read, [&](const TableRow<Vesk> &row) {
        // The row that ends the period counts here but not in m_read.
        ++seen;
        if (!inRange(row.rec)) {
            m_finished = true;
            return false;
        }
        ++m_read;
        if (counts(row.rec))
            m_total += row.rec.S1;
        last = row;
        return true;
    });
    if (!r)
        return r.error();
    if (last)
        m_last = std::move(last);
    // A short batch means the key has run out. If the last batch is exactly full, one more step
    // reads nothing and finishes: 1000 documents at 500 a step take three steps.
    if (seen < read.limit)
        m_finished = true;
    return !m_finished;
}

Result<qint64> SumDocuments::run(Table<Vesk> &docs, const Request &request)
{
    SumDocuments sum(docs, request);
    for (;;) {
        auto more = sum.step(500);
        if (!more)
            return more.error();
        if (!more.value())
            return sum.total();
    }
}
