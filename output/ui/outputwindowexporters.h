#pragma once

// Registers the exports that need windows: the export dialog
// ("AskExportReport") and printing on a printer chosen in a dialog (kind 4
// of ExportViaPrinter). Called by main once, after registerOutputExporters().
void registerOutputWindowExporters();
