#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/exportprogress.h"
#include "core/reportoutputsettings.h"

// The commands that turn a finished report into a printout, a file, a mail or
// an archive entry. The preview and the engine know them only by name: the
// output library registers them at start-up, and a command whose exporter is
// not registered is disabled.
namespace ExporterName {
inline constexpr char ExportViaPrinter[] = "ExportViaPrinter";
inline constexpr char ExportViaWriter[] = "ExportViaWriter";
inline constexpr char ExportViaWord[] = "ExportViaWord";
inline constexpr char ExportPDFOpen[] = "ExportPDFOpen";
inline constexpr char AskArchiveReport[] = "AskArchiveReport";
inline constexpr char ExportTXT[] = "ExportTXT";
inline constexpr char AskExportReport[] = "AskExportReport";
inline constexpr char AskMailReport[] = "AskMailReport";
inline constexpr char ExportRTF[] = "ExportRTF";
inline constexpr char ExportHTML[] = "ExportHTML";
// Printing the page list on the report's printer (the window layer registers it).
inline constexpr char PrintPages[] = "PrintPages";
} // namespace ExporterName

// Which pages an export takes.
namespace PageChoice {
constexpr int All = 1;
constexpr int Current = 2;
constexpr int Range = 3;
constexpr int Even = 4;
constexpr int Odd = 5;
} // namespace PageChoice

// What an export does with the finished file.
namespace OpenMode {
constexpr int Ask = 0;
constexpr int Open = 1;
constexpr int Keep = 2;
} // namespace OpenMode

struct ExportRequest
{
    ReportOutputSettings eset;
    bool landscape = false;          // the report is landscape
    QStringList pages;               // the page list, copies included
    int kind = 0;                    // the exporter's own format code
    QString target;                  // full path without extension; blank for a temporary name
    int currentPage = 0;
    int lastPage = 0;
    int firstPage = 0;
    int pageChoice = PageChoice::All;
    int openMode = OpenMode::Open;
    bool showProgress = true;
    QString title;                   // report title (built-in PDF, archive)
    // Shown while the export runs; when null and showProgress is set the
    // exporter asks the registry for one.
    std::shared_ptr<ExportProgress> progress;
    // The window the export was started from: its dialogs open over it.
    QPointer<QObject> window;
};

struct ExportOutcome
{
    int result = 0;                  // non-zero: the preview closes
    QString outName;                 // the file written; empty when none was
};

// Called once when the export is over, on the thread that started it. The
// page files named in the request stay until then.
using ExportDone = std::function<void(const ExportOutcome &)>;
using Exporter = std::function<void(const ExportRequest &, ExportDone)>;
using ProgressFactory = std::function<std::shared_ptr<ExportProgress>(const QString &title)>;

class ReportExporters final
{
public:
    static ReportExporters &instance();

    // `kinds` lists the format codes the exporter handles; empty means all.
    void registerExporter(const QString &name, Exporter exporter, QList<int> kinds = {});
    void unregisterExporter(const QString &name);
    // With kind 0 any kind counts.
    bool isAvailable(const QString &name, int kind = 0) const;

    // Runs the exporter. One that is not available says so and reports an
    // empty outcome.
    void run(const QString &name, const ExportRequest &request, ExportDone done) const;

    void setProgressFactory(ProgressFactory factory);
    // A progress for an export; a silent one without a factory.
    std::shared_ptr<ExportProgress> makeProgress(const QString &title) const;

    // For tests: forget every registration.
    void reset();

private:
    ReportExporters() = default;

    struct Entry
    {
        Exporter exporter;
        QList<int> kinds;
    };
    QHash<QString, Entry> m_exporters;
    ProgressFactory m_progressFactory;
};
