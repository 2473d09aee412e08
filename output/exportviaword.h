#pragma once

#include "core/reportexporters.h"

// A Word document from the pages of the page choice: kind 1 DOCX written by
// the program, 2 PDF, 3 XPS, 4 (or any other) a Word 97 DOC converted by
// LibreOffice from the DOCX. The finished file is opened with the desktop's
// program for it, offered or kept by the open mode.
void ExportViaWord(const ExportRequest &request, ExportDone done);
