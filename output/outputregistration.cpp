#include "output/outputregistration.h"

#include "core/reportexporters.h"
#include "output/exportbuiltinpdf.h"
#include "output/exporttxt.h"
#include "output/exportviaprinter.h"

void registerOutputExporters()
{
    ReportExporters &registry = ReportExporters::instance();
    // Only the PDF kind: XPS has no writer yet.
    registry.registerExporter(QString::fromLatin1(ExporterName::ExportViaPrinter), &ExportViaPrinter, {1});
    registry.registerExporter(QString::fromLatin1(ExporterName::ExportPDFOpen), &ExportPDFOpen);
    registry.registerExporter(QString::fromLatin1(ExporterName::ExportTXT), &ExportTXT);
}
