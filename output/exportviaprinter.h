#pragma once

#include "core/reportexporters.h"

// PDF and XPS from the pages of the page choice, and printing them on a
// printer the user picks. The program writes the files itself, on a worker
// thread: kind 1 PDF (".pdf"), 2 XPS (".xps"), 3 OpenXPS (".oxps"); the file
// is then opened, offered or kept by the open mode. Kind 4 hands the pages
// to the window layer's printer choice (see setChosenPrinterPrint).
void ExportViaPrinter(const ExportRequest &request, ExportDone done);

// The kinds ExportViaPrinter makes: 1 to 3, and 4 once a printer choice is
// set.
QList<int> exportViaPrinterKinds();

// Kind 4: prints the chosen pages on a printer picked in a dialog; the
// window layer sets it. It receives the request with the pages of the
// choice only.
void setChosenPrinterPrint(Exporter print);
