/*
 * Turns a list of finished report pages into one print job. PrintReportPages checks the request
 * and takes a printer from makePrinter, then PrintOn runs the job in the background and tells how
 * it went. The printer and the progress object are shared with the job, so they outlive the call
 * that started it. Printed, cancelled, failed or nothing to print: the caller's `done` gets the
 * same default ExportOutcome.
 */
#include "core/ui/reportprinting.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "core/backgroundjob.h"
#include "platform/messagebox.h"
#include "platform/ui/defaultprinter.h"
#include "platform/ui/pageprinter.h"

using namespace Qt::StringLiterals;

namespace {
ReportPrinting::PrinterFactory &printerFactory()
{
    static ReportPrinting::PrinterFactory factory;
    return factory;
}
} // namespace

void ReportPrinting::setPrinterFactory(PrinterFactory factory)
{
    printerFactory() = std::move(factory);
}

std::unique_ptr<QPrinter> ReportPrinting::makePrinter(const ExportRequest &request)
{
    std::unique_ptr<QPrinter> printer;
    // An unset factory, or one that returns null, falls through to the real printers below.
    if (printerFactory())
        printer = printerFactory()(request);
    if (!printer) {
        const QPrinter &base = DefaultPrinter::printer();
        const QString name =
            request.eset.printer.printerName.isEmpty() ? base.printerName() : request.eset.printer.printerName;
        // A name the system doesn't know gives a null info; the job then goes to the system's
        // default printer.
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setDuplex(base.duplex());
        printer->setColorMode(base.colorMode());
    }
    // A count of 0 or less still prints one copy; 3 stays 3.
    printer->setCopyCount(std::max(1, request.eset.printer.copies));
    printer->setCollateCopies(request.eset.printer.collate);
    return printer;
}

void ReportPrinting::PrintReportPages(const ExportRequest &request, ExportDone done)
{
    if (request.pages.isEmpty()) {
        done(ExportOutcome{});
        return;
    }
    std::shared_ptr<QPrinter> printer = makePrinter(request);
    // Output to a file needs no printer name, so only native output without one is refused.
    if (printer->outputFormat() == QPrinter::NativeFormat && printer->printerName().isEmpty()) {
        showMessage(u"Не найден принтер для печати отчета."_s);
        done(ExportOutcome{});
        return;
    }
    PrintOn(std::move(printer), request, std::move(done));
}

void ReportPrinting::PrintOn(std::shared_ptr<QPrinter> printer, const ExportRequest &request, ExportDone done)
{
    std::shared_ptr<ExportProgress> progress = request.progress;
    if (!progress && request.showProgress)
        progress = ReportExporters::instance().makeProgress(u"Печать отчета"_s);
    if (!progress)
        progress = std::make_shared<ExportProgress>();
    progress->setStatus(u"Печать на принтер ..."_s);
    progress->setPages(0, int(request.pages.size()));

    // Copied because `request` is only a reference, while the job runs on after this function
    // returns.
    const QStringList pages = request.pages;
    const QString jobName = request.title.isEmpty() ? u"Report"_s : request.title;
    BackgroundJob::run<Result<void>>(
        [printer, pages, progress, jobName]() {
            PagePrinter::Options options;
            options.jobName = jobName;
            options.cancel = progress->cancelFlag();
            options.progress = [progress](int d, int t) { progress->setPages(d, t); };
            return PagePrinter::print(*printer, pages, options);
        },
        [printer, progress, done](Result<void> printed) {
            progress->finish();
            // Cancelling is the user's own choice and brings no message.
            if (!printed && printed.error().code != PagePrinter::Cancelled)
                showMessage(u"Отчет не напечатан|"_s + printed.error().text);
            done(ExportOutcome{});
        });
}
