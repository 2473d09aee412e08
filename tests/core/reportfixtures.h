#pragma once

// Shared pieces of the report tests: a record source over a list, a report
// that prints one line per record, and exporters that record their calls.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/reportengine.h"
#include "core/reportexporters.h"
#include "platform/pagefile.h"

class ListSource final : public ReportRecordSource
{
public:
    explicit ListSource(QStringList rows = {}) : m_rows(std::move(rows)) {}
    void reset() override { m_pos = -1; }
    Read next() override { return ++m_pos < m_rows.size() ? Read::Record : Read::End; }
    qint64 expectedCount() const override { return m_rows.size(); }
    QString current() const { return m_rows.value(m_pos); }
    void setRows(QStringList rows) { m_rows = std::move(rows); }

private:
    QStringList m_rows;
    int m_pos = -1;
};

inline QStringList numberedRows(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QStringLiteral("Запись %1").arg(i));
    return rows;
}

// Prints each record as one line; a new page every `perPage` records, each
// page headed "Страница N".
class ListReport final : public ReportEngine
{
public:
    explicit ListReport(QStringList rows = {}, int perPage = 1) : m_source(std::move(rows)), m_perPage(perPage)
    {
        setRecordSource(&m_source);
    }
    ListSource &source() { return m_source; }
    int printed = 0;
    // Called after each record (tests advance a fake clock here).
    std::function<void()> afterRecord;
    bool failAt = false;
    int failRecord = 0;

protected:
    Step printRecord() override
    {
        if (failAt && printed + 1 == failRecord)
            return Step::Fatal;
        if (printed > 0 && printed % m_perPage == 0)
            endPage();
        page().addText(m_source.current(), ReportFont{}, QRectF(left(), y() + 10, 100, 5));
        advance(5);
        ++printed;
        if (afterRecord)
            afterRecord();
        return Step::Continue;
    }
    void printPageHeader(ReportPage &page, int pageNumber) override
    {
        page.addText(QStringLiteral("Страница %1").arg(pageNumber), ReportFont{}, QRectF(10, 10, 60, 5));
    }

private:
    ListSource m_source;
    int m_perPage;
};

// The texts of a page file, in drawing order, joined by blanks.
inline QString pageText(const QString &file)
{
    const Result<ReportPage> page = PageFile::load(file);
    if (!page)
        return QStringLiteral("<unreadable>");
    QStringList texts;
    for (const PageItem &item : page->items())
        if (const auto *run = std::get_if<TextRun>(&item))
            texts.append(run->text);
    return texts.join(u' ');
}

struct ExportCall
{
    QString name;
    ExportRequest request;
    QStringList pageTexts;   // read while the files still exist
};

// Registers a recording stub under every exporter name; each answers at once.
class RecordingExporters
{
public:
    RecordingExporters()
    {
        ReportExporters::instance().reset();
        for (const char *n : {ExporterName::ExportViaPrinter, ExporterName::ExportViaWriter, ExporterName::ExportViaWord,
                              ExporterName::ExportPDFOpen, ExporterName::AskArchiveReport, ExporterName::ExportTXT,
                              ExporterName::AskExportReport, ExporterName::AskMailReport, ExporterName::ExportRTF,
                              ExporterName::ExportHTML, ExporterName::PrintPages}) {
            const QString name = QString::fromLatin1(n);
            ReportExporters::instance().registerExporter(name, [this, name](const ExportRequest &r, ExportDone done) {
                ExportCall call{name, r, {}};
                for (const QString &f : r.pages)
                    call.pageTexts.append(pageText(f));
                calls.append(call);
                done(ExportOutcome{});
            });
        }
    }
    ~RecordingExporters() { ReportExporters::instance().reset(); }
    QList<ExportCall> calls;
};
