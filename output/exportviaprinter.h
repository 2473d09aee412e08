#pragma once

#include "core/reportexporters.h"

// PDF through the system's PDF writer (kind 1, ".pdf"). On this platform the
// program writes the PDF itself, on a worker thread, with the pages of the
// page choice; the file is then opened, offered or kept by the open mode.
// The XPS kinds and printing through a printer dialog are not offered by
// this exporter.
void ExportViaPrinter(const ExportRequest &request, ExportDone done);
