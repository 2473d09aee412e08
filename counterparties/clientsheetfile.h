#pragma once

#include <QString>

#include "platform/result.h"
#include "platform/spreadsheet.h"

// The counterparty spreadsheet as a file, its format following the name's
// extension: XLSX and ODS are written and read by the program itself, XLS
// and DBF go through LibreOffice (converted from or to XLSX). Every write is
// whole: the old file stays when anything fails.
namespace ClientSheetFile {

enum class Format { Xlsx, Ods, Xls, Dbf };

// The format of a file name; `fallback` for any other extension.
Format formatOf(const QString &fileName, Format fallback);
// Whether the format needs LibreOffice.
bool needsOffice(Format format);

Result<void> write(const QString &fileName, const SheetData &sheet, Format fallback);

// The first sheet, rows 1 to 100000 and columns A to V. A file that is no
// XLSX or ODS package, whatever its name, is handed to LibreOffice when
// installed. Errors of LibreOffice carry LibreOfficeRunner::failureOf().
Result<SheetData> read(const QString &fileName);

} // namespace ClientSheetFile
