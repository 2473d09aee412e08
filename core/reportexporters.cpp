/*
 * Keeps one process-wide table from command name to the function that performs the export, with
 * the format codes it takes. Running a command first checks that table, so a missing or unsuitable
 * entry ends in a message and an empty outcome. Progress objects come from a replaceable factory
 * with a plain fallback.
 */
#include "core/reportexporters.h"

#include "platform/messagebox.h"

using namespace Qt::StringLiterals;

ReportExporters &ReportExporters::instance()
{
    static ReportExporters registry;
    return registry;
}

void ReportExporters::registerExporter(const QString &name, Exporter exporter, QList<int> kinds)
{
    m_exporters.insert(name, Entry{std::move(exporter), std::move(kinds)});
}

void ReportExporters::unregisterExporter(const QString &name)
{
    m_exporters.remove(name);
}

bool ReportExporters::isAvailable(const QString &name, int kind) const
{
    const auto it = m_exporters.constFind(name);
    if (it == m_exporters.constEnd() || !it->exporter)
        return false;
    // With kinds {1, 2}, kind 3 is refused while 0, 1 and 2 pass.
    return kind == 0 || it->kinds.isEmpty() || it->kinds.contains(kind);
}

void ReportExporters::run(const QString &name, const ExportRequest &request, ExportDone done) const
{
    if (!isAvailable(name, request.kind)) {
        showMessage(u"Этот вид вывода отчета в программе недоступен."_s);
        if (done)
            done(ExportOutcome{});
        return;
    }
    // A copy: the exporter may register or unregister others while it runs.
    const Exporter exporter = m_exporters.value(name).exporter;
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing.
    exporter(request, done ? std::move(done) : ExportDone([](const ExportOutcome &) {}));
}

void ReportExporters::setProgressFactory(ProgressFactory factory)
{
    m_progressFactory = std::move(factory);
}

std::shared_ptr<ExportProgress> ReportExporters::makeProgress(const QString &title) const
{
    // An unset factory and one that returns null both lead to the plain object, so the result is
    // never null.
    std::shared_ptr<ExportProgress> progress = m_progressFactory ? m_progressFactory(title) : nullptr;
    if (!progress)
        progress = std::make_shared<ExportProgress>();
    progress->setTitle(title);
    return progress;
}

void ReportExporters::reset()
{
    m_exporters.clear();
    m_progressFactory = nullptr;
}
