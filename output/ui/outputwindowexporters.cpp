/*
 * Connects the window-based exports to their entry points, so that the registry can find them by
 * exporter name.
 */
#include "output/ui/outputwindowexporters.h"

#include "core/reportexporters.h"
#include "output/exportviaprinter.h"
#include "output/ui/askexportreport.h"
#include "output/ui/askmailreport.h"
#include "output/ui/chosenprinterprint.h"

void registerOutputWindowExporters()
{
    ReportExporters &registry = ReportExporters::instance();
    // ExportViaPrinter gets its dialog-based printing through this setter, separately from its own
    // registration below.
    setChosenPrinterPrint(&PrintOnChosenPrinter);
    registry.registerExporter(QString::fromLatin1(ExporterName::ExportViaPrinter), &ExportViaPrinter,
                              exportViaPrinterKinds());
    registry.registerExporter(QString::fromLatin1(ExporterName::AskExportReport), &AskExportReport::start);
    registry.registerExporter(QString::fromLatin1(ExporterName::AskMailReport), &AskMailReport::start);
}
