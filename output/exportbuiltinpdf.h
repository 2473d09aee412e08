#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "core/exportprogress.h"
#include "core/reportexporters.h"
#include "platform/pdfwriter.h"
#include "platform/result.h"

// The document information of the program's own PDFs: title "Report in
// PDF", creator "Tarvelo", and the web addresses, publisher line and tagline
// from their settings.
PdfDocumentInfo BuiltinPdfDocumentInfo();

// Writes every page of the list into one PDF in the temporary folder: named
// after `name` (made a safe file name) when `useName` is set and the name is
// not blank, else a new GUID. Returns the file's name; a failure or a cancel
// leaves no file. Reports of more than 20 pages show their progress. May run
// on a worker thread.
Result<QString> ExportBuiltinPDF(const QStringList &pages, bool useName = false, const QString &name = {},
                                 ExportProgress *progress = nullptr);

// The built-in PDF of the request's pages, written on a worker thread with
// its progress; `made` gets the file's name, or an empty text when none was
// made (a failure other than a cancel is said so).
void MakeBuiltinPDF(const ExportRequest &request, std::function<void(const QString &)> made);

// The preview's and the output mode's built-in PDF: written on a worker
// thread, then opened. A PDF that could not be made is said so.
void ExportPDFOpen(const ExportRequest &request, ExportDone done);
