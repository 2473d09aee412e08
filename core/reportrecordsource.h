#pragma once

#include <QtGlobal>

// The records a report runs over: its view with its sort order and filter.
// The source keeps the current record in its own buffer, where the report's
// record step reads it.
class ReportRecordSource
{
public:
    enum class Read { Record, End, Failure };

    virtual ~ReportRecordSource() = default;

    // Goes back before the first record.
    virtual void reset() = 0;
    // Reads the next record that passes the filter. A failure has been
    // reported by the source itself.
    virtual Read next() = 0;
    // The number of records the view holds, when the source knows it
    // cheaply (for the progress bar); -1 otherwise.
    virtual qint64 expectedCount() const { return -1; }
};
