#pragma once

#include <atomic>
#include <functional>

#include <QList>
#include <QString>

#include "counterparties/clientsheet.h"
#include "platform/messagebox.h"

// Adds counterparties from a spreadsheet to the directory: the file is read
// and checked first, then every row is written in one transaction over
// Clients and CVid, committed whole or rolled back whole.
//
// Synchronous and silent: it runs on a worker thread (which opens its own
// connections to the data file); the result carries the boxes the window
// then shows on the GUI thread.

struct ClientImportOptions
{
    // Rows whose full name is already in the directory (or earlier in the
    // file) are read but not added.
    bool skipDuplicates = true;
    // How long the write waits for another writer of the data file.
    int lockTimeoutSeconds = 5;
    // Ends the reading or the write (rolled back) when set.
    const std::atomic_bool *cancel = nullptr;
    // Rows written so far of all rows to write, on the working thread.
    std::function<void(int done, int total)> progress;
    // The first line of the box shown when the file cannot be opened, before the file name.
    QString openFailedText = QStringLiteral("Не удалось открыть файл:| ");
};

struct ClientImportResult
{
    enum class Outcome {
        Added,     // committed (perhaps 0 rows)
        Cancelled, // stopped by the user; nothing changed
        NoFile,    // the file is missing or cannot be read
        Refused,   // the file has rows the directory cannot take
        NoAccess,  // the transaction could not begin (locked)
        Failed,    // a write failed; rolled back
    };
    Outcome outcome = Outcome::NoFile;
    int read = 0;
    int added = 0;
    QList<MessageRequest> boxes;
};

namespace ClientSheetImport {

// Reads, checks and writes the file.
ClientImportResult importFile(const QString &fileName, const ClientImportOptions &options);
// Writes rows already read and checked (no problems).
ClientImportResult writeRows(const std::vector<ClientSheet::ImportRow> &rows, const ClientImportOptions &options);

// "Удалось считать записей: ...|Добавлено записей в БД: ...".
QString summaryText(int read, int added);

} // namespace ClientSheetImport
