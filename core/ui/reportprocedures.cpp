/*
 * Connects the core with its windows through callbacks, so the report engine and the exporters
 * reach the preview, the printing and the progress window without knowing their classes. Each
 * handler must be in place before the first report needs it.
 */
#include "core/ui/reportprocedures.h"

#include "core/reportengine.h"
#include "core/reportexporters.h"
#include "core/ui/exportprogressdialog.h"
#include "core/ui/reportpreview.h"
#include "core/ui/reportprinting.h"
#include "core/ui/setupreportfont.h"
#include "platform/ui/launcher.h"

void registerReportProcedures()
{
    Launcher::instance().registerProcedure(QString::fromLatin1(SetupReportFont::ProcedureName),
                                           [](const ProcedureCall &call) { return new SetupReportFont(call); });
    ReportEngine::setPreviewHandler([](ReportEngine &engine, std::function<void(bool)> done) {
        ReportPreview::showPages(engine, std::move(done));
    });
    ReportExporters &exporters = ReportExporters::instance();
    // Printing is registered as an exporter like the others and is found by this name.
    exporters.registerExporter(QString::fromLatin1(ExporterName::PrintPages), &ReportPrinting::PrintReportPages);
    exporters.setProgressFactory(
        [](const QString &title) -> std::shared_ptr<ExportProgress> { return ExportProgressDialog::create(title); });
}
