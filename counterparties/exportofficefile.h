#pragma once

#include <atomic>
#include <functional>

#include <QList>
#include <QString>

#include "core/save.h"
#include "platform/daynumber.h"
#include "platform/messagebox.h"

// The export file for the other program: the whole database as records of
// table Save in an owner-protected file (the program's own format: an
// encrypted SQLite image holding the one table Save). One header record,
// then the records of seven tables, each marked with its kind in SAV:FILE.
//
// The file is built beside the target under a temporary name and renamed
// over it only when whole, so a failed export leaves the old file as it was.
// Synchronous and silent (it runs on a worker thread with connections of its
// own); the result carries the box to show.
namespace ExportOfficeFile {

// SAV:FILE of the header record: the character "-" as its code.
inline constexpr quint8 kHeaderKind = 45;
// The record kinds, in the order they are written.
enum Kind : quint8 { Groups = 5, PaymentKinds = 6, Remarks = 14, Projects = 15, Documents = 19, Counterparties = 23, Setups = 24 };

// "C:\2024-03-05.qvo" of the old program becomes "2024-03-05.qvo" in the
// user's documents folder, named by the working date.
QString defaultFileName(DayNumber workDate);

struct Options
{
    // SAV:LONG_02 of the header: the number handed to the export.
    qint32 number = 0;
    // Stops the export (nothing replaces the target) when set.
    const std::atomic_bool *cancel = nullptr;
    // Records read so far of all records, on the working thread.
    std::function<void(qint64 done, qint64 total)> progress;
};

struct Outcome
{
    bool written = false;
    bool cancelled = false;
    qint64 records = 0; // Save records written, the header included
    QList<MessageRequest> boxes;
};

Outcome write(const QString &fileName, const Options &options);

} // namespace ExportOfficeFile
