#pragma once

#include <optional>

#include "core/vesk.h"
#include "platform/daynumber.h"
#include "platform/result.h"
#include "platform/table.h"

// The totals of the document list: VES:S1 summed over a period in one of six
// ways. Each reads in key order from the period's start and stops at the
// first document past it:
//   1 wired documents by document date (VES:BY_DATE)
//   2 unwired documents by document date (VES:BY_BANK from statement date 0)
//   3 documents by statement date (VES:BY_BANK)
//   4 wired documents of one project by document date (VES:BY_DATE)
//   5 all documents by document date (VES:BY_DATE)
//   6 all documents of one recipient by document date (VES:BY_POTREB)
// The search mask plays no part. The reading goes in steps so a window can
// stay responsive between them.
class SumDocuments
{
public:
    enum Kind { WiredByDate = 1, Unwired = 2, ByStatementDate = 3, WiredByProject = 4, All = 5, ByRecipient = 6 };

    struct Request
    {
        int kind = All;
        DayNumber start = 0;
        DayNumber end = 0;
        qint32 recipient = 0;   // kind 6
        quint16 project = 0;    // kind 4
    };

    SumDocuments(Table<Vesk> &docs, const Request &request);

    // Reads up to `rows` documents. True while more remain.
    Result<bool> step(int rows);
    bool finished() const { return m_finished; }
    qint64 total() const { return m_total; }
    // Documents read so far (counted or not).
    qint64 read() const { return m_read; }

    // The whole total at once.
    static Result<qint64> run(Table<Vesk> &docs, const Request &request);

private:
    int key() const;
    // False at the first document past the period (the reading stops).
    bool inRange(const Vesk &doc) const;
    bool counts(const Vesk &doc) const;

    Table<Vesk> &m_docs;
    Request m_request;
    std::optional<TableRow<Vesk>> m_last;
    qint64 m_total = 0;
    qint64 m_read = 0;
    bool m_finished = false;
};
