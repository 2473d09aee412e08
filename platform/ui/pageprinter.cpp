/*
 * Runs the print job page by page. The first page is loaded before painting starts because its
 * layout must be on the printer by then; each later one sets its layout just before its sheet
 * begins. Cancelling or an unreadable page aborts the job and comes back as an error.
 */
#include "platform/ui/pageprinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "platform/pagefile.h"
#include "platform/pagerenderer.h"

using namespace Qt::StringLiterals;

namespace {
QPageLayout layoutFor(const ReportPage &page)
{
    const QPageSize size(page.paperSize(), QPageSize::Millimeter);
    return QPageLayout(size, page.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}
} // namespace

Result<void> PagePrinter::print(QPrinter &printer, const QStringList &pageFiles, const Options &options)
{
    if (pageFiles.isEmpty())
        return Error(0, 0, u"Нет страниц для печати"_s);
    Result<ReportPage> first = PageFile::load(pageFiles.first());
    if (!first)
        return first.error();

    if (!options.jobName.isEmpty())
        printer.setDocName(options.jobName);
    // Puts the painter's origin at the paper's corner, in line with the zero margins of layoutFor.
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(first.value()));

    QPainter painter;
    if (!painter.begin(&printer))
        return Error(0, 0, u"Принтер не начал печать"_s);
    PageRenderer renderer;
    const int total = int(pageFiles.size());
    for (int i = 0; i < total; ++i) {
        // Looked at once per page, so a page being drawn is finished first.
        if (options.cancel && options.cancel->load()) {
            printer.abort();
            painter.end();
            return Error(Cancelled, 0, u"Печать отменена"_s);
        }
        // The first page is already loaded, so it is moved in, not read twice.
        Result<ReportPage> page = i == 0 ? std::move(first) : PageFile::load(pageFiles.at(i));
        if (!page) {
            printer.abort();
            painter.end();
            return page.error();
        }
        if (i > 0) {
            // Must come before newPage, which starts the sheet with this layout.
            printer.setPageLayout(layoutFor(page.value()));
            if (!printer.newPage()) {
                painter.end();
                return Error(0, 0, u"Принтер не принял страницу"_s);
            }
        }
        renderer.draw(painter, page.value());
        if (options.progress)
            options.progress(i + 1, total);
    }
    if (!painter.end())
        return Error(0, 0, u"Печать не завершена"_s);
    return {};
}
