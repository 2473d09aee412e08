/*
 * Serves the list of archived reports: it reads the entries of a period that match a mask, keeps
 * the period's two ends in order, deletes entries and makes copies for viewing. Both deletions run
 * through removeNumbers, which takes the records out in one transaction and touches the stored
 * files after the commit, so a rolled-back deletion leaves the files in place. For viewing,
 * findStored turns an entry into a path and makeViewCopy copies that file under a fresh name.
 */
#include "output/reportarchivelist.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/datadictionary.h"
#include "core/tablemanagers.h"
#include "output/reportarchive.h"
#include "platform/fieldtext.h"
#include "platform/filehelpers.h"
#include "platform/transaction.h"

using namespace Qt::StringLiterals;

namespace ReportArchiveList {

namespace {

// Cuts the space character alone, unlike trimmed(), which takes other white space and the left
// side too.
QString rightTrimmed(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

QString noDataAccess()
{
    return u"Нет доступа к данным для выполнения операции !"_s;
}

QString operationFailed()
{
    return u"Не удалось выполнить операцию !"_s;
}

void removeStoredFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        if (!path.isEmpty() && QFileInfo::exists(path))
            QFile::remove(path);
}

} // namespace

// Joining both fields lets one mask reach either of them or span the two: "Sales  " and "May" are
// matched as "Sales|May".
QString searchText(const RArchive &entry)
{
    return rightTrimmed(entry.REPORTNAME) + u'|' + rightTrimmed(entry.REMARK);
}

bool matchesMask(const RArchive &entry, const QString &mask)
{
    return mask.isEmpty() || FieldText::wildcardMatch(mask, searchText(entry));
}

// The value just entered gives way, not the other end: in a period of 10 to 20, a start of 25 is
// cut back to 20.
Period acceptStart(Period period, DayNumber start)
{
    period.start = start;
    if (period.end < period.start)
        period.start = period.end;
    return period;
}

// The mirror of acceptStart: in a period of 10 to 20, an end of 5 is raised to 10.
Period acceptEnd(Period period, DayNumber end)
{
    period.end = end;
    if (period.end < period.start)
        period.end = period.start;
    return period;
}

// A dropped date can narrow the period but not widen it: in 10 to 20, dropping 15 gives 15 to 20,
// and dropping 25 changes nothing.
Period dropOnStart(Period period, DayNumber date)
{
    if (date >= period.start && date <= period.end)
        period.start = date;
    return period;
}

Period dropOnEnd(Period period, DayNumber date)
{
    if (date >= period.start && date <= period.end)
        period.end = date;
    return period;
}

void Marks::toggle(qint32 number)
{
    // removeOne tells whether the number was there, so one call both tests and unmarks. A new mark
    // goes to the end, which keeps the order of marking that deleteMarked reverses.
    if (!m_numbers.removeOne(number))
        m_numbers.append(number);
}

QString caption(qsizetype marked)
{
    QString text = u"Архив отчетов"_s;
    if (marked > 0)
        text += u" ( выбрано: "_s + QString::number(marked) + u" )"_s;
    return text;
}

Result<std::vector<TableRow<RArchive>>> readRows(Table<RArchive> &table, Period period, const QString &mask)
{
    // These records serve as key values: with one key part in use, the date bounds the read and
    // their other fields play no part. `read` holds pointers to both and a reference to the mask,
    // so all three must live until table.read returns.
    RArchive lower;
    lower.CDATE = period.start;
    RArchive upper;
    upper.CDATE = period.end;
    KeyRead<RArchive> read{.key = RArchive::BYDATE,
                           .lower = &lower,
                           .lowerParts = 1,
                           .upper = &upper,
                           .upperParts = 1,
                           .filter = [&mask](const RArchive &e) { return matchesMask(e, mask); }};
    return table.read(read);
}

QString askDeleteMarked(qsizetype count)
{
    return u"Удалить из архива отчетов записи выбранные в списке ( "_s + QString::number(count) + u" ) ?"_s;
}

QString askDeleteCurrent()
{
    return u"Удалить текущую запись из архива отчетов ?"_s;
}

namespace {

// The entry numbered `number`, or nullopt when it is gone.
Result<std::optional<TableRow<RArchive>>> entryOf(Table<RArchive> &table, qint32 number)
{
    RArchive probe;
    probe.NUMBER = number;
    auto row = table.locate(RArchive::BYNUMBER, probe, 1);
    // The located row can carry another number than the one asked for. It then counts as gone, so
    // a neighbouring entry is not deleted in its place. A read error passes through unchanged.
    if (row.ok() && row.value() && row.value()->rec.NUMBER != number)
        return std::optional<TableRow<RArchive>>();
    return row;
}

Result<void> removeEntry(Table<RArchive> &table, const TableRow<RArchive> &row, const BeforeRemove &beforeRemove)
{
    // The hook is optional. Its error ends the removal before the record is touched, and
    // removeNumbers then rolls back the entries already removed in the same run.
    if (beforeRemove)
        if (auto r = beforeRemove(row.rec); !r)
            return r;
    return table.remove(row);
}

} // namespace

namespace {

struct Removal
{
    DeleteOutcome outcome;
    QList<qint32> deleted;
};

// Removes the entries of `numbers` in their order in one transaction, then
// their stored files. Numbers no longer there are passed over. A failure
// rolls everything back and reports nothing deleted.
Removal removeNumbers(TableManagers &tables, const QList<qint32> &numbers, const BeforeRemove &beforeRemove,
                      int lockSeconds)
{
    Removal removal;
    auto table = tables.table<RArchive>();
    if (!table) {
        removal.outcome.message = noDataAccess();
        return removal;
    }
    Table<RArchive> &t = *table.value();
    Transaction tx(*t.database(), lockSeconds);
    if (!tx.ok()) {
        removal.outcome.message = noDataAccess();
        return removal;
    }
    QStringList files;
    for (qint32 number : numbers) {
        auto row = entryOf(t, number);
        // A failed lookup is passed over like a missing entry and the run goes on. The number
        // stays out of `deleted`, so deleteMarked keeps its mark.
        if (!row || !row.value())
            continue;
        if (auto r = removeEntry(t, *row.value(), beforeRemove); !r) {
            tx.rollback();
            removal.deleted.clear();
            removal.outcome.message = operationFailed();
            return removal;
        }
        removal.deleted.append(number);
        // Paths are just collected here, because a deleted file could not be brought back by a
        // rollback. A GUID that fails the test adds an empty path, which removeStoredFiles skips.
        files.append(ReportArchive::storedFilePath(row.value()->rec.GUID));
    }
    if (auto r = tx.commit(); !r) {
        // Nothing counts as deleted without the commit, so the numbers gathered in the loop are
        // dropped and the files stay.
        removal.deleted.clear();
        removal.outcome.message = operationFailed();
        return removal;
    }
    removeStoredFiles(files);
    removal.outcome.deleted = int(removal.deleted.size());
    return removal;
}

} // namespace

DeleteOutcome deleteMarked(TableManagers &tables, Marks &marks, const BeforeRemove &beforeRemove, int lockSeconds)
{
    // Works on a reversed copy, so the last marked entry goes first: marks 5, 8, 3 are removed in
    // the order 3, 8, 5.
    QList<qint32> lastFirst = marks.numbers();
    std::reverse(lastFirst.begin(), lastFirst.end());
    const Removal removal = removeNumbers(tables, lastFirst, beforeRemove, lockSeconds);
    // After a failure the marks stay as they were, matching the rolled-back records.
    if (!removal.outcome.message.isEmpty())
        return removal.outcome;
    for (qint32 n : removal.deleted)
        marks.remove(n);
    DeleteOutcome outcome = removal.outcome;
    // What is still marked was passed over: with marks 5, 8, 3 and entry 8 gone, one mark is left
    // and the text reports 1. This goes into infoMessage, since the other deletions did succeed.
    if (!marks.isEmpty())
        outcome.infoMessage = u"Невозможно удалить записи из архива -> "_s + QString::number(marks.size()) + u" !"_s;
    return outcome;
}

DeleteOutcome deleteOne(TableManagers &tables, qint32 number, const BeforeRemove &beforeRemove, int lockSeconds)
{
    DeleteOutcome outcome = removeNumbers(tables, {number}, beforeRemove, lockSeconds).outcome;
    // No message and a count of 0 mean that the transaction went through but the entry was passed
    // over; for a single entry that is reported as an error.
    if (outcome.message.isEmpty() && outcome.deleted == 0)
        outcome.message = u"Нет доступа для удаления записи !"_s;
    return outcome;
}

StoredFile findStored(const RArchive &entry)
{
    StoredFile found;
    const QString path = ReportArchive::storedFilePath(entry.GUID);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // A name that is not a GUID is only shown, never used as a path.
        const QString shown = path.isEmpty()
                                  ? QDir::toNativeSeparators(DataDictionary::dataFolder() + u"/RArchive/"_s)
                                        + entry.GUID.trimmed() + u".arm"_s
                                  : QDir::toNativeSeparators(path);
        found.message = u"Нет доступа к файлу: "_s + shown + u" !"_s;
        return found;
    }
    found.path = path;
    return found;
}

QString wrongPasswordMessage()
{
    return u"Неправильно указан пароль для просмотра отчета !"_s;
}

ViewCopy makeViewCopy(const RArchive &entry, const QString &storedPath, const QString &folder)
{
    ViewCopy copy;
    const qint64 size = GetFileSize(storedPath);
    if (size <= 0) {
        copy.message = u"Ошибка определения длины файла !"_s;
        return copy;
    }
    // A size that differs from the record just warns and the copy is still made, so a caller can
    // get a path and a warning together. A wrong format marker below ends the attempt.
    if (size != entry.FSIZE)
        copy.warning = u"Внимание ! Нарушен размер файла с архивом отчета !"_s;
    if (entry.TYPES != ReportArchive::FormatMarker) {
        copy.message = u"Устаревший формат архивного файла !"_s;
        return copy;
    }
    // Each viewing gets a file name of its own, with the extension taken from the entry's kind:
    // VERSION 4 gives a name ending in ".odt".
    const QString path = QDir(folder).filePath(NewGuidString() + ReportArchive::kindExtension(entry.VERSION));
    // QFile::copy does not overwrite, so a file already at the path would make it fail.
    if (QFileInfo::exists(path))
        QFile::remove(path);
    QFile source(storedPath);
    if (!source.copy(path)) {
        copy.message = u"Ошибка при копировании файла: "_s + source.errorString();
        return copy;
    }
    copy.path = path;
    return copy;
}

} // namespace ReportArchiveList
