/*
 * Runs a FileExportJob in two steps: the worker calls its writer and checks the file, then the
 * completion step closes the progress, opens the file or shows the error, and calls done.
 * runChosenPagesExport comes before that for exports with a target and a page choice.
 */
#include "output/fileexportjob.h"

#include <QDir>
#include <QFileInfo>

#include "core/backgroundjob.h"
#include "output/exportfilehelpers.h"
#include "platform/messagebox.h"
#include "platform/pagepictures.h"
#include "platform/pdfwriter.h"

using namespace Qt::StringLiterals;

bool isCancelError(const Error &error)
{
    return error.code == PdfWriter::Cancelled || error.code == PagePictures::Cancelled;
}

void runFileExport(const ExportRequest &request, FileExportJob job, ExportDone done)
{
    std::shared_ptr<ExportProgress> progress = request.progress;
    // The request's own progress comes first, then a window if one is wanted, and last a plain
    // object, so that the writer always gets one.
    if (!progress && request.showProgress)
        progress = ReportExporters::instance().makeProgress(job.title);
    if (!progress)
        progress = std::make_shared<ExportProgress>();
    progress->setStatus(u"Создание документа ..."_s);
    progress->setPages(0, int(job.pages.size()));

    // Both steps outlive this call and share the one job. It is moved from here on, so the page
    // count had to be read before.
    auto shared = std::make_shared<FileExportJob>(std::move(job));
    BackgroundJob::run<Result<void>>(
        [shared, progress]() {
            Result<void> written = shared->write(shared->fileName, shared->pages, *progress);
            // A writer that reports success but left no file, or one of 0 bytes, counts as failed.
            if (written && !(QFileInfo(shared->fileName).isFile() && QFileInfo(shared->fileName).size() > 0))
                written = Error(0, 0, u"Файл пуст или не записан"_s);
            if (written)
                progress->setStatus(u"Документ создан"_s);
            return written;
        },
        [shared, progress, done](Result<void> written) {
            // Comes first, so the progress is over before a message or the opened file appears,
            // after a cancel too.
            progress->finish();
            ExportOutcome outcome;
            if (written) {
                outcome.outName = shared->fileName;
                if (shared->offer)
                    shared->offer(shared->fileName, shared->openMode);
                else
                    OfferExportedFile(shared->fileName, shared->openMode);
            } else if (!isCancelError(written.error())) {
                const QString head = shared->failureText.isEmpty()
                                         ? u"Файл не создан: "_s + QDir::toNativeSeparators(shared->fileName)
                                         : shared->failureText;
                showMessage(head + u"|"_s + written.error().text, ExportErrorCaption());
            }
            // Reached on success, failure and cancel; outName is set only on success.
            done(outcome);
        });
}

void runChosenPagesExport(const ExportRequest &request, const QString &extension, FileExportJob job, ExportDone done)
{
    const Result<QString> target = PrepareExportTarget(request.target, extension);
    // Ends without a message here, as PrepareExportTarget has already shown its error.
    if (!target) {
        done(ExportOutcome{});
        return;
    }
    // These three fields are overwritten whatever the caller put there; the title, the writer and
    // the failure text remain the caller's.
    job.fileName = target.value();
    job.pages = SelectedPageFiles(request);
    job.openMode = request.openMode;
    if (job.pages.isEmpty()) {
        done(ExportOutcome{});
        return;
    }
    runFileExport(request, std::move(job), std::move(done));
}
