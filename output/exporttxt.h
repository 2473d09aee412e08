#pragma once

#include "core/reportexporters.h"

// The pages as one text file in the temporary folder, opened when it is
// made; written on a worker thread. A failed file is not left behind.
void ExportTXT(const ExportRequest &request, ExportDone done);
