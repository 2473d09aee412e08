/*
 * Picks the writer and the extension by kind; runChosenPagesExport does the rest.
 */
#include "output/exportviawriter.h"

#include "output/fileexportjob.h"
#include "output/pagedocuments.h"

using namespace Qt::StringLiterals;

void ExportViaWriter(const ExportRequest &request, ExportDone done)
{
    // Anything but 1 and 2 becomes 3, so kind - 1 stays within the three extensions.
    const int kind = request.kind == 1 || request.kind == 2 ? request.kind : 3;
    static const QString extensions[] = {u".doc"_s, u".pdf"_s, u".odt"_s};
    FileExportJob job;
    job.title = u"Формирование документа Writer"_s;
    if (kind == 1) {
        // The orientation is bound into the writer here, because the job's write call has no
        // parameter for it.
        job.write = PageDocuments::docFromOdtWriter(request.landscape);
        job.failureText = u"Не удалось сохранить документ LibreOffice Writer !"_s;
    } else if (kind == 2) {
        job.write = &PageDocuments::writePdf;
    } else {
        job.write = PageDocuments::odtWriter(request.landscape);
    }
    runChosenPagesExport(request, extensions[kind - 1], std::move(job), std::move(done));
}
