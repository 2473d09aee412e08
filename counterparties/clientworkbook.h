#pragma once

#include <QString>

#include "platform/result.h"
#include "platform/spreadsheet.h"

// The counterparty workbook in XLSX: columns A to O held as text (number
// format "@") and 30 characters wide, row 1 bold, size 10, dark red. Written
// whole: an old file stays when anything fails.
Result<void> writeClientWorkbook(const QString &fileName, const SheetData &sheet);
