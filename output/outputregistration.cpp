/*
 * Fills the shared ReportExporters registry with seven export functions, each under its name from
 * ExporterName. Three are registered with a list of kinds, the other four with name and function
 * alone.
 */
#include "output/outputregistration.h"

#include "core/reportexporters.h"
#include "output/exportbuiltinpdf.h"
#include "output/exporthtml.h"
#include "output/exportrtf.h"
#include "output/exporttxt.h"
#include "output/exportviaprinter.h"
#include "output/exportviaword.h"
#include "output/exportviawriter.h"

void registerOutputExporters()
{
    ReportExporters &registry = ReportExporters::instance();
    auto name = [](const char *n) { return QString::fromLatin1(n); };
    registry.registerExporter(name(ExporterName::ExportViaPrinter), &ExportViaPrinter, exportViaPrinterKinds());
    // The printer export supplies its own kinds, while those of Word and Writer are written out
    // here and have to be kept in step by hand.
    registry.registerExporter(name(ExporterName::ExportViaWord), &ExportViaWord, {1, 2, 3, 4});
    registry.registerExporter(name(ExporterName::ExportViaWriter), &ExportViaWriter, {1, 2, 3});
    registry.registerExporter(name(ExporterName::ExportPDFOpen), &ExportPDFOpen);
    registry.registerExporter(name(ExporterName::ExportTXT), &ExportTXT);
    registry.registerExporter(name(ExporterName::ExportRTF), &ExportRTF);
    registry.registerExporter(name(ExporterName::ExportHTML), &ExportHTML);
}
