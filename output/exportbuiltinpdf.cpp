/*
 * Turns a list of report page files into one PDF in the export folder and can open it on the
 * desktop. ExportPDFOpen() calls MakeBuiltinPDF(), which runs ExportBuiltinPDF() as a background
 * job and answers through a callback, where an empty file name means that no PDF was made. Both
 * sides share one ExportProgress, which carries the page count one way and the cancel flag the
 * other.
 */
#include "output/exportbuiltinpdf.h"

#include <QFile>

#include "core/backgroundjob.h"
#include "output/exportfilehelpers.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int ProgressFrom = 21;

QString publisherValue(const QString &name, const QString &defaultValue)
{
    return Setting<QString>{name, defaultValue, u"Publisher"_s, SettingKind::Config}.value();
}
} // namespace

PdfDocumentInfo BuiltinPdfDocumentInfo()
{
    PdfDocumentInfo info;
    info.title = u"Report in PDF"_s;
    info.creator = u"Tarvelo"_s;
    info.producer = publisherValue(u"WebAddress"_s, u"http://www.tarvelo.ru"_s);
    info.subject = publisherValue(u"SecureWebAddress"_s, u"https://www.tarvelo.ru"_s);
    info.author = publisherValue(u"PublisherLine"_s, u"Tarvelo, программы для бухгалтерии"_s);
    info.keywords = publisherValue(u"Tagline"_s, u"Orlam «Кирлепа»: платежные поручения"_s);
    return info;
}

Result<QString> ExportBuiltinPDF(const QStringList &pages, bool useName, const QString &name,
                                 ExportProgress *progress)
{
    if (pages.isEmpty())
        return Error(PdfWriter::NoPages, 0, u"Нет страниц отчета"_s);
    const bool showProgress = progress && pages.size() >= ProgressFrom;
    if (showProgress) {
        progress->setTitle(u"Экспорт в PDF"_s);
        progress->setStatus(u"Формирование страниц: %1"_s.arg(pages.size()));
        progress->setPages(0, int(pages.size()));
    }
    // A given name loses its path separators first, so the file stays in the export folder.
    const QString base = useName && !name.trimmed().isEmpty() ? SafeFileNameComponent(name) : TempFileName();
    const QString fileName = ExportTempFolder() + base + u".pdf"_s;
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        return Error(5, 0, u"Нет доступа к файлу: "_s + fileName);

    PdfWriter::Options options;
    options.info = BuiltinPdfDocumentInfo();
    // Cancelling works for short reports too; only the page count is held back below 21 pages.
    if (progress) {
        options.cancel = progress->cancelFlag();
        if (showProgress)
            options.progress = [progress](int done, int total) { progress->setPages(done, total); };
    }
    const Result<void> written = PdfWriter::writeFiles(fileName, pages, options);
    if (!written) {
        // A failed or cancelled run may have left a partial file.
        QFile::remove(fileName);
        return written.error();
    }
    return fileName;
}

void MakeBuiltinPDF(const ExportRequest &request, std::function<void(const QString &)> made)
{
    // The caller's progress comes first; else a visible one is made on request from 21 pages up,
    // and otherwise a plain one, so the job and finish() have an object in each case.
    std::shared_ptr<ExportProgress> progress = request.progress;
    if (!progress && request.showProgress && request.pages.size() >= ProgressFrom)
        progress = ReportExporters::instance().makeProgress(u"Экспорт в PDF"_s);
    if (!progress)
        progress = std::make_shared<ExportProgress>();
    // Copied, since the job can outlive the request.
    const QStringList pages = request.pages;
    BackgroundJob::run<Result<QString>>(
        [pages, progress]() { return ExportBuiltinPDF(pages, false, {}, progress.get()); },
        [progress, made = std::move(made)](Result<QString> result) {
            // Finished before a message box can come up. A cancel is silent, yet made is still
            // called, with an empty name.
            progress->finish();
            if (!result && result.error().code != PdfWriter::Cancelled)
                showMessage(u"PDF не создан|"_s + result.error().text, ExportErrorCaption());
            made(result ? result.value() : QString());
        });
}

void ExportPDFOpen(const ExportRequest &request, ExportDone done)
{
    MakeBuiltinPDF(request, [done](const QString &file) {
        // done is called after a failure too, with outName empty.
        ExportOutcome outcome;
        outcome.outName = file;
        if (!file.isEmpty())
            OpenWithShell(file);
        done(outcome);
    });
}
