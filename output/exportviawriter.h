#pragma once

#include "core/reportexporters.h"

// A Writer document from the pages of the page choice: kind 3 (or any other)
// ODT written by the program, 2 PDF, 1 a Word 97 DOC converted by
// LibreOffice from the ODT. The finished file is opened with the desktop's
// program for it, offered or kept by the open mode.
void ExportViaWriter(const ExportRequest &request, ExportDone done);
