#pragma once

#include "core/reportexporters.h"

// Kind 4 of ExportViaPrinter: the pages of the request printed on a printer
// the user picks in "Выберите принтер ...". A fresh printer object is used,
// so the program's default printer and its settings stay as they were; a
// cancelled choice prints and says nothing.
void PrintOnChosenPrinter(const ExportRequest &request, ExportDone done);
