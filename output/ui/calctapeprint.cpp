/*
 * Saves the pages of the tape report as files in a temporary folder and hands those files to the
 * page printer; isUsable() lets a caller check the printer first.
 */
#include "calctapeprint.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "output/calctapereport.h"
#include "platform/pagefolder.h"
#include "platform/ui/pageprinter.h"

using namespace Qt::Literals::StringLiterals;

namespace CalcTapePrint {

bool isUsable(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    if (!printer.printerName().isEmpty())
        return true;
    // Without a name, one printer known to the system is enough.
    return !QPrinterInfo::availablePrinters().isEmpty();
}

Result<void> print(QPrinter &printer, const QList<CalcTapeEngine::TapeLine> &tape)
{
    PageFolder folder;
    if (!folder.isValid())
        return Error(0, 0, u"Не удалось создать временную папку для страниц"_s);
    // The first page that can't be added ends the job before anything reaches the printer.
    for (const ReportPage &page : CalcTapeReport::pages(tape))
        if (auto added = folder.add(page); !added)
            return added.error();
    PagePrinter::Options options;
    options.jobName = CalcTapeReport::title();
    return PagePrinter::print(printer, folder.fileNames(), options);
}

} // namespace CalcTapePrint
