#pragma once

#include <functional>

#include <QString>

#include "core/vesk.h"
#include "platform/daynumber.h"
#include "platform/settings.h"

// Removes the payment documents of a range of document dates for good, in
// one transaction on vesk.dat: everything of the run or nothing. Documents
// an open form still holds (their reservation row) are left alone.
namespace EraseDocuments {

struct Range
{
    DayNumber first = 0;
    DayNumber last = 0;
    bool unwiredOnly = false;   // keep the documents with a statement date
};

enum class Outcome { Done, Locked, Failed };

struct Result
{
    Outcome outcome = Outcome::Done;
    int deleted = 0;    // documents removed (0 unless Done)
};

// The transaction's lock time-out, in seconds.
inline constexpr int LockSeconds = 5;

// The code the user types to confirm: a configuration setting, so a firm
// can choose its own; the window shows the same value it compares.
Setting<QString> confirmationCode();
// Exact, case included.
bool codeMatches(const QString &typed, const QString &code);

// The window's default range: 1 January 2000 to 31 December of the year
// before the working date's.
Range defaultRange(DayNumber workDate);

bool selected(const Range &range, const Vesk &doc);

// Called after each deletion with the documents deleted so far and the
// number of documents in the table (the bar's upper bound).
using Progress = std::function<void(int deleted, int total)>;
// Called before each deletion; false makes that deletion fail (tests).
using BeforeDelete = std::function<bool(const Vesk &)>;

// Opens its own connection to `path` (the file of Vesk): may run on a
// worker thread.
Result erase(const QString &path, const Range &range, const Progress &progress = {},
             const BeforeDelete &beforeDelete = {}, int lockSeconds = LockSeconds);

} // namespace EraseDocuments
