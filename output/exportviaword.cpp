/*
 * Maps the kind to an extension and a writer, and leaves the target, the page choice and the run
 * to runChosenPagesExport.
 */
#include "output/exportviaword.h"

#include "output/fileexportjob.h"
#include "output/pagedocuments.h"

using namespace Qt::StringLiterals;

void ExportViaWord(const ExportRequest &request, ExportDone done)
{
    // Kinds such as 0 or 7 become 4, which keeps kind - 1 within 0..3; both tables must keep the
    // same order.
    const int kind = request.kind >= 1 && request.kind <= 3 ? request.kind : 4;
    static const QString extensions[] = {u".docx"_s, u".pdf"_s, u".xps"_s, u".doc"_s};
    static const PageDocuments::Writer writers[] = {&PageDocuments::writeDocx, &PageDocuments::writePdf,
                                                    &PageDocuments::writeXps, &PageDocuments::writeDocFromDocx};
    FileExportJob job;
    job.title = u"Формирование документа Word"_s;
    job.write = writers[kind - 1];
    runChosenPagesExport(request, extensions[kind - 1], std::move(job), std::move(done));
}
