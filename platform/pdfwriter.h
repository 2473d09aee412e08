#pragma once

#include <atomic>
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/reportpage.h"
#include "platform/result.h"

// The document information of the PDFs the program writes. Texts longer
// than the fields allow are cut: title, creator and producer 50 characters,
// subject, author and keywords 200. Empty fields are left out.
struct PdfDocumentInfo
{
    QString title = QStringLiteral("Report in PDF");
    QString creator = QStringLiteral("Tarvelo");
    QString producer;
    QString subject;
    QString author;
    QString keywords;
};

// Writes report pages into one PDF: text as text with the fonts embedded,
// lines and boxes as vectors, each page in its own size and orientation.
// The file is written whole or not at all: into a temporary name in the
// target's folder, renamed when the last page is done. Needs a
// QGuiApplication; may run on a worker thread.
class PdfWriter
{
public:
    // Error codes of the write beyond the file errors (5 no access).
    static constexpr int Cancelled = -1;
    static constexpr int NoPages = -2;

    struct Options
    {
        PdfDocumentInfo info;
        // Called after each page with the pages done and the total.
        std::function<void(int done, int total)> progress;
        // Checked before each page; when set the write stops, no file is left
        // and the result is an error with the code Cancelled.
        const std::atomic_bool *cancel = nullptr;
        int resolution = 1200;
    };

    static Result<void> write(const QString &fileName, const QList<ReportPage> &pages, const Options &options);
    static Result<void> write(const QString &fileName, const QList<ReportPage> &pages);
    // Pages read one after the other from their page files.
    static Result<void> writeFiles(const QString &fileName, const QStringList &pageFiles, const Options &options);
    static Result<void> writeFiles(const QString &fileName, const QStringList &pageFiles);

    // Gives page `index` (from 0). Called on a worker thread, one page ahead
    // of the page being drawn, never twice at once.
    using PageSource = std::function<Result<ReportPage>(int index)>;
    static Result<void> writePages(const QString &fileName, int pageCount, const PageSource &source,
                                   const Options &options);
};
