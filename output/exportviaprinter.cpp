/*
 * Sorts a request by its kind: 1 to 3 become a FileExportJob with the matching PageDocuments
 * writer, while 4 goes to the function stored by setChosenPrinterPrint.
 */
#include "output/exportviaprinter.h"

#include "output/exportfilehelpers.h"
#include "output/fileexportjob.h"
#include "output/pagedocuments.h"
#include "platform/messagebox.h"

using namespace Qt::StringLiterals;

namespace {
Exporter &chosenPrinterPrint()
{
    // Created on first use and empty until it is set; an empty function tests as false, which is
    // how the kind is switched off.
    static Exporter print;
    return print;
}
} // namespace

QList<int> exportViaPrinterKinds()
{
    QList<int> kinds{1, 2, 3};
    if (chosenPrinterPrint())
        kinds.append(4);
    return kinds;
}

void setChosenPrinterPrint(Exporter print)
{
    chosenPrinterPrint() = std::move(print);
}

void ExportViaPrinter(const ExportRequest &request, ExportDone done)
{
    if (request.kind == 4 && chosenPrinterPrint()) {
        ExportRequest chosen = request;
        chosen.pages = SelectedPageFiles(request);
        // The pages are already picked, so the choice is reset. Otherwise pages 3 to 5, now a list
        // of three, would be picked from a second time.
        chosen.pageChoice = PageChoice::All;
        if (chosen.pages.isEmpty()) {
            done(ExportOutcome{});
            return;
        }
        chosenPrinterPrint()(chosen, std::move(done));
        return;
    }
    // Kind 4 also ends here when no printer choice is set.
    if (request.kind < 1 || request.kind > 3) {
        showMessage(u"Неизвестный формат для экспорта отчёта !"_s, ExportErrorCaption());
        done(ExportOutcome{});
        return;
    }
    static const QString extensions[] = {u".pdf"_s, u".xps"_s, u".oxps"_s};
    FileExportJob job;
    if (request.kind == 1) {
        job.title = u"Экспорт в PDF"_s;
        job.failureText = u"PDF не создан"_s;
        job.write = &PageDocuments::writePdf;
    } else {
        // failureText stays empty for both XPS kinds, so their error message names the file
        // instead.
        job.title = u"Экспорт в XPS"_s;
        job.write = request.kind == 2 ? &PageDocuments::writeXps : &PageDocuments::writeOpenXps;
    }
    runChosenPagesExport(request, extensions[request.kind - 1], std::move(job), std::move(done));
}
