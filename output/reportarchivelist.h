#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QString>

#include "core/rarchive.h"
#include "platform/daynumber.h"
#include "platform/result.h"
#include "platform/table.h"

class TableManagers;

// What the report archive list does without a window: the period, the search
// over name and remark, the marked entries (by number, whether shown or not),
// deleting entries with their stored files, and the checks before viewing.
namespace ReportArchiveList {

// The text the search mask is matched against: the name and the remark
// without trailing blanks, joined by "|".
QString searchText(const RArchive &entry);
// Whether the entry is shown under the mask (empty: every entry), Cyrillic
// letters matching in either case.
bool matchesMask(const RArchive &entry, const QString &mask);

// The period after the start date was accepted: an end date before it moves
// the start date back to the end date.
struct Period
{
    DayNumber start = 0;
    DayNumber end = 0;
    bool operator==(const Period &) const = default;
};
Period acceptStart(Period period, DayNumber start);
Period acceptEnd(Period period, DayNumber end);
// A row's date dropped on a date field: taken only when it lies within the
// period.
Period dropOnStart(Period period, DayNumber date);
Period dropOnEnd(Period period, DayNumber date);

// The marked entries in the order they were marked.
class Marks
{
public:
    bool contains(qint32 number) const { return m_numbers.contains(number); }
    void toggle(qint32 number);
    void remove(qint32 number) { m_numbers.removeAll(number); }
    void clear() { m_numbers.clear(); }
    qsizetype size() const { return m_numbers.size(); }
    bool isEmpty() const { return m_numbers.isEmpty(); }
    const QList<qint32> &numbers() const { return m_numbers; }

private:
    QList<qint32> m_numbers;
};

// "Архив отчетов", with " ( выбрано: N )" while N entries are marked.
QString caption(qsizetype marked);

// The rows of the period that pass the mask, by date, time and number.
Result<std::vector<TableRow<RArchive>>> readRows(Table<RArchive> &table, Period period, const QString &mask);

// --- deleting -------------------------------------------------------------

QString askDeleteMarked(qsizetype count);
QString askDeleteCurrent();

struct DeleteOutcome
{
    int deleted = 0;
    // Messages in the order they are shown: `infoMessage` with the
    // information icon, `message` with the exclamation icon.
    QString message;
    QString infoMessage;
};

// Called before each record is removed (tests inject a failure here).
using BeforeRemove = std::function<Result<void>(const RArchive &entry)>;

// Deletes every marked entry, from the last marked to the first, in one
// transaction with a 10-second lock time-out; the stored files go only after
// the commit. A failure rolls the whole deletion back and keeps every record,
// file and mark. Deleted entries are unmarked; entries no longer there stay
// marked and are reported by count.
inline constexpr int DeleteLockSeconds = 10;
DeleteOutcome deleteMarked(TableManagers &tables, Marks &marks, const BeforeRemove &beforeRemove = {},
                           int lockSeconds = DeleteLockSeconds);
// Deletes the entry numbered `number` the same way.
DeleteOutcome deleteOne(TableManagers &tables, qint32 number, const BeforeRemove &beforeRemove = {},
                        int lockSeconds = DeleteLockSeconds);

// --- viewing --------------------------------------------------------------

// The stored file of an entry when it may be viewed; otherwise the message.
struct StoredFile
{
    QString path;
    QString message;
};
// Step one: the stored file must be there ("Нет доступа к файлу: … !").
StoredFile findStored(const RArchive &entry);

QString wrongPasswordMessage();

struct ViewCopy
{
    QString path;        // the copy to open; empty when none was made
    QString warning;     // shown first, then the copy opens
    QString message;     // why nothing opens
};
// After the password: the size checks, then a copy named by a new GUID with
// the kind's extension in `folder`.
ViewCopy makeViewCopy(const RArchive &entry, const QString &storedPath, const QString &folder);

} // namespace ReportArchiveList
