/*
 * Gives the PDF, XPS, DOCX and ODT writers one call shape, so that a job can run whichever was
 * chosen. Page counts and the cancel flag travel from ExportProgress into each writer's options.
 * Word 97 output runs one of these same functions first and passes its file to OfficeConversion.
 */
#include "output/pagedocuments.h"

#include <QFile>
#include <QTemporaryDir>

#include "output/exportfilehelpers.h"
#include "output/officeconversion.h"
#include "platform/docxwriter.h"
#include "platform/odtwriter.h"
#include "platform/pdfwriter.h"
#include "platform/wholefile.h"
#include "platform/xpswriter.h"

using namespace Qt::StringLiterals;

namespace PageDocuments {

namespace {
// The lambda holds a reference to `progress`, so the options must not outlive the write call they
// are built for.
PagePictures::Options pictureOptions(ExportProgress &progress)
{
    PagePictures::Options options;
    options.progress = [&progress](int done, int total) { progress.setPages(done, total); };
    options.cancel = progress.cancelFlag();
    return options;
}

// Makes a working document with `make` in a private folder and has
// LibreOffice turn it into the Word 97 file `fileName`.
Result<void> convertToDoc(const QString &fileName, const QStringList &pages, ExportProgress &progress,
                          const QString &workingExtension,
                          const std::function<Result<void>(const QString &, const QStringList &, ExportProgress &)> &make)
{
    // The folder and the file in it are deleted when `work` goes out of scope, on success and
    // failure alike, so the conversion has to finish before this function returns.
    QTemporaryDir work(ExportTempFolder() + u"work-XXXXXX"_s);
    if (!work.isValid())
        return WholeFile::failure(fileName, work.errorString());
    const QString working = work.filePath(u"report."_s + workingExtension);
    if (Result<void> made = make(working, pages, progress); !made)
        return made;
    // The conversion gets the cancel flag but no page callback, so the status text is what tells
    // the user that work goes on.
    progress.setStatus(u"Преобразование в DOC (LibreOffice) ..."_s);
    return OfficeConversion::convert(working, u"doc"_s, u"MS Word 97"_s, fileName, progress.cancelFlag());
}
} // namespace

Result<void> writePdf(const QString &fileName, const QStringList &pages, ExportProgress &progress)
{
    PdfWriter::Options options;
    options.info = PdfDocumentInfo();
    options.cancel = progress.cancelFlag();
    options.progress = [&progress](int done, int total) { progress.setPages(done, total); };
    return PdfWriter::writeFiles(fileName, pages, options);
}

Result<void> writeXps(const QString &fileName, const QStringList &pages, ExportProgress &progress)
{
    return XpsWriter::write(fileName, pages, XpsWriter::Flavour::Xps, pictureOptions(progress));
}

Result<void> writeOpenXps(const QString &fileName, const QStringList &pages, ExportProgress &progress)
{
    return XpsWriter::write(fileName, pages, XpsWriter::Flavour::OpenXps, pictureOptions(progress));
}

Result<void> writeDocx(const QString &fileName, const QStringList &pages, ExportProgress &progress)
{
    return DocxWriter::write(fileName, pages, pictureOptions(progress));
}

// The orientation has no place in the Writer signature, so it is captured by value and the
// returned function stays valid after this call.
Writer odtWriter(bool landscape)
{
    return [landscape](const QString &fileName, const QStringList &pages, ExportProgress &progress) {
        return OdtWriter::write(fileName, pages, landscape, pictureOptions(progress));
    };
}

Result<void> writeDocFromDocx(const QString &fileName, const QStringList &pages, ExportProgress &progress)
{
    return convertToDoc(fileName, pages, progress, u"docx"_s, &writeDocx);
}

Writer docFromOdtWriter(bool landscape)
{
    // The Writer from odtWriter is a temporary that lives until convertToDoc returns, which is
    // long enough because `make` is called inside it and not kept.
    return [landscape](const QString &fileName, const QStringList &pages, ExportProgress &progress) {
        return convertToDoc(fileName, pages, progress, u"odt"_s, odtWriter(landscape));
    };
}

} // namespace PageDocuments
