#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "core/exportprogress.h"
#include "core/reportexporters.h"
#include "platform/result.h"

// The course every file export of the preview takes: the file is written on
// a worker thread while the progress window shows "Формирование страницы k
// из n" and can cancel; then, on the GUI thread, a file that was made is
// opened, offered or kept by the open mode, and one that was not is said
// with its reason (a cancel says nothing). A writer leaves no file behind
// when it fails, so an old file of that name stays as it was.
struct FileExportJob
{
    QString title;                // of the progress window
    QString fileName;             // the file to make, with its extension
    QStringList pages;            // the page files to put in it, in order
    int openMode = OpenMode::Open;
    // The first line of the failure message; "Файл не создан: " + name when
    // empty.
    QString failureText;
    // Runs on the worker. Reports its pages through `progress` and checks
    // its cancel flag.
    std::function<Result<void>(const QString &fileName, const QStringList &pages, ExportProgress &progress)> write;
    // Opens the finished file; OfferExportedFile when not set.
    std::function<void(const QString &fileName, int openMode)> offer;
};

// Codes a writer may return for a cancel; neither is reported.
bool isCancelError(const Error &error);

void runFileExport(const ExportRequest &request, FileExportJob job, ExportDone done);

// The exports of the calling contract: the target named and cleared with
// `extension` (PrepareExportTarget), the pages of the request's page choice
// and its open mode put into `job`, which then runs. A target that cannot be
// replaced, or a choice that takes no page, ends at once with an empty
// outcome.
void runChosenPagesExport(const ExportRequest &request, const QString &extension, FileExportJob job,
                          ExportDone done);
