#pragma once

#include <functional>
#include <memory>

#include "core/reportexporters.h"

class QPrinter;

// Printing a report's pages on its printer: the program-wide default
// printer, or the one chosen in the output dialog, with the copies and
// collation chosen there. The job runs on a worker thread with a progress
// window that can cancel.
namespace ReportPrinting {

void PrintReportPages(const ExportRequest &request, ExportDone done);

// Prints the request's pages (all of them) on `printer` as one job, on a
// worker thread with its progress window.
void PrintOn(std::shared_ptr<QPrinter> printer, const ExportRequest &request, ExportDone done);

// The printer a job prints on (tests give one that writes a PDF file).
using PrinterFactory = std::function<std::unique_ptr<QPrinter>(const ExportRequest &)>;
void setPrinterFactory(PrinterFactory factory);
std::unique_ptr<QPrinter> makePrinter(const ExportRequest &request);

} // namespace ReportPrinting
