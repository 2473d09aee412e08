/*
 * Has the worker write the text file, then opens it or reports the error in the completion
 * callback. It runs BackgroundJob directly instead of a FileExportJob, so the request's progress
 * object and open mode play no part.
 */
#include "output/exporttxt.h"

#include <QFile>

#include "core/backgroundjob.h"
#include "output/exportfilehelpers.h"
#include "platform/messagebox.h"
#include "platform/textexport.h"

using namespace Qt::StringLiterals;

void ExportTXT(const ExportRequest &request, ExportDone done)
{
    if (request.pages.isEmpty()) {
        // Even with nothing to do the caller is told, by an outcome without a file name.
        done(ExportOutcome{});
        return;
    }
    const QString fileName = ExportTempFolder() + TempFileName() + u".txt"_s;
    QFile::remove(fileName);
    const QStringList pages = request.pages;
    // Both steps capture by value, since they run after this function has returned.
    BackgroundJob::run<Result<void>>([fileName, pages]() { return TextExport::writeFiles(fileName, pages); },
                                     [fileName, done](Result<void> written) {
                                         ExportOutcome outcome;
                                         if (written) {
                                             outcome.outName = fileName;
                                             OpenWithShell(fileName);
                                         } else {
                                             // Removes what a failed write may have left before
                                             // the message is shown.
                                             QFile::remove(fileName);
                                             showMessage(u"Текстовый файл не создан|"_s + written.error().text,
                                                         ExportErrorCaption());
                                         }
                                         done(outcome);
                                     });
}
