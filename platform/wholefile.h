#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include "platform/result.h"

// Writes one file whole or not at all. The bytes go to a temporary file
// beside the target, which replaces the target only when every write, the
// final flush and the rename succeeded; on any failure the temporary file is
// removed and the old file stays as it was.
//
// QSaveFile alone is not enough: its commit() flushes the last buffered bytes
// without checking the result, so on a full disk it renames a cut file over
// the old one and reports success. Here the flush is checked before commit().
//
// The error of every step is message 12 ("Ошибка создания файла") with the
// arguments File (the target) and ErrorText (the reason), code 5.
class WholeFile final
{
public:
    explicit WholeFile(const QString &fileName);
    // A file not committed is discarded.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // The whole file from memory in one call.
    static Result<void> write(const QString &fileName, QByteArrayView bytes);

    // A new file in a private temporary folder of this run, which nobody
    // else reads and which goes with the run (the pages of a report): the
    // write and the flush are checked as above, but nothing is synced to the
    // disk and nothing renamed, since no old file can be lost. On a failure
    // what was written is removed.
    static Result<void> writeScratch(const QString &fileName, QByteArrayView bytes);

    // Opens the temporary file. Fails when the folder is missing or not
    // writable, or when the target exists and may not be replaced.
    Result<void> open();

    // Appends bytes. After the first failure every later call fails too and
    // commit() reports that first failure.
    bool write(QByteArrayView bytes);

    // For a writer that streams into a device itself (QPdfWriter,
    // QDataStream): every write through it is checked by commit().
    QIODevice *device() { return &m_file; }

    // Flushes, checks and renames over the target.
    Result<void> commit();

    // Drops the temporary file now; the target stays as it was.
    void cancel();

    // The error of the first failed step (meaningful once write() failed).
    Error error() const;
    const QString &fileName() const { return m_fileName; }

    // Error 12 for this file and reason, as every writer reports it.
    static Error failure(const QString &fileName, const QString &why);

private:
    Error fail(const QString &why);

    QString m_fileName;
    QSaveFile m_file;
    QString m_why;
    bool m_failed = false;
    bool m_done = false;
};
