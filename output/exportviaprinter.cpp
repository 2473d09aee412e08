#include "output/exportviaprinter.h"

#include <QFile>

#include "core/backgroundjob.h"
#include "output/exportbuiltinpdf.h"
#include "output/exportfilehelpers.h"
#include "platform/messagebox.h"
#include "platform/pdfwriter.h"

using namespace Qt::StringLiterals;

void ExportViaPrinter(const ExportRequest &request, ExportDone done)
{
    if (request.kind != 1) {
        showMessage(u"Неизвестный формат для экспорта отчёта на принтер !"_s, ExportErrorCaption());
        done(ExportOutcome{});
        return;
    }
    const Result<QString> target = PrepareExportTarget(request.target, u".pdf"_s);
    if (!target) {
        done(ExportOutcome{});
        return;
    }
    const QString fileName = target.value();
    const QStringList pages = SelectedPageFiles(request);
    if (pages.isEmpty()) {
        done(ExportOutcome{});
        return;
    }

    std::shared_ptr<ExportProgress> progress = request.progress;
    if (!progress && request.showProgress)
        progress = ReportExporters::instance().makeProgress(u"Экспорт в PDF"_s);
    if (!progress)
        progress = std::make_shared<ExportProgress>();
    progress->setStatus(u"Создание документа ..."_s);
    progress->setPages(0, int(pages.size()));

    const int openMode = request.openMode;
    BackgroundJob::run<Result<void>>(
        [fileName, pages, progress]() {
            PdfWriter::Options options;
            options.info = PdfDocumentInfo();
            options.cancel = progress->cancelFlag();
            options.progress = [progress](int doneCount, int total) { progress->setPages(doneCount, total); };
            const Result<void> written = PdfWriter::writeFiles(fileName, pages, options);
            if (written)
                progress->setStatus(u"Документ создан"_s);
            return written;
        },
        [fileName, progress, openMode, done](Result<void> written) {
            progress->finish();
            ExportOutcome outcome;
            if (written && QFile::exists(fileName)) {
                outcome.outName = fileName;
                OfferExportedFile(fileName, openMode);
            } else {
                // Nothing was written: a file of that name is the old one.
                if (written.error().code != PdfWriter::Cancelled)
                    showMessage(u"PDF не создан|"_s + written.error().text, ExportErrorCaption());
            }
            done(outcome);
        });
}
