#pragma once

#include <atomic>

#include <QString>

#include "counterparties/clientsheetfile.h"
#include "platform/result.h"

// Writes the counterparty spreadsheet: the template (the header row) or the
// whole directory in the order of the names, each row with its group's name.
// Runs on a worker thread with connections of its own; shows nothing.
namespace ClientSheetExport {

// `cancel`, when set, stops the reading (nothing is written).
Result<void> write(const QString &fileName, bool withRecords, ClientSheetFile::Format fallback,
                   const std::atomic_bool *cancel = nullptr);

} // namespace ClientSheetExport
