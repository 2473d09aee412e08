#include "output/exportviawriter.h"

#include "output/exportfilehelpers.h"
#include "output/fileexportjob.h"
#include "output/pagedocuments.h"

using namespace Qt::StringLiterals;

void ExportViaWriter(const ExportRequest &request, ExportDone done)
{
    const int kind = request.kind == 1 || request.kind == 2 ? request.kind : 3;
    static const QString extensions[] = {u".doc"_s, u".pdf"_s, u".odt"_s};
    const Result<QString> target = PrepareExportTarget(request.target, extensions[kind - 1]);
    if (!target) {
        done(ExportOutcome{});
        return;
    }
    FileExportJob job;
    job.title = u"Формирование документа Writer"_s;
    job.fileName = target.value();
    job.pages = SelectedPageFiles(request);
    job.openMode = request.openMode;
    if (kind == 1) {
        job.write = PageDocuments::docFromOdtWriter(request.landscape);
        job.failureText = u"Не удалось сохранить документ LibreOffice Writer !"_s;
    } else if (kind == 2) {
        job.write = &PageDocuments::writePdf;
    } else {
        job.write = PageDocuments::odtWriter(request.landscape);
    }
    if (job.pages.isEmpty()) {
        done(ExportOutcome{});
        return;
    }
    runFileExport(request, std::move(job), std::move(done));
}
