#pragma once

#include <atomic>
#include <functional>

#include <QSize>
#include <QString>
#include <QStringList>

#include "core/reportexporters.h"
#include "platform/result.h"

// The report as an HTML page that shows every page as a PNG picture. The
// pictures lie beside the page (B_1.png, B_2.png, ... for B.htm) and are
// named by their bare file names, so the page and its pictures can be moved
// or mailed together.
namespace HtmlExport {

// A text with &, < and > (and the double quote) escaped.
QString escape(const QString &text);

// The picture line of page `number` (from 1); `size` is its natural size at
// 96 dots per inch.
QString pictureLine(const QString &pictureName, QSize size, int number);
QString header(const QString &title);
QString footer();

struct Options
{
    QString title;
    std::function<void(int done, int total)> progress;
    const std::atomic_bool *cancel = nullptr;
};

// Writes B_i.png for each page and then `htmlFile` (B.htm). On failure
// nothing of it is left.
Result<void> write(const QString &htmlFile, const QStringList &pageFiles, const Options &options);

// The picture of page `number` beside `htmlFile`.
QString pictureFile(const QString &htmlFile, int number);

} // namespace HtmlExport

// The preview's "Формат HTML": all pages into the exports' temporary folder,
// the page opened when made.
void ExportHTML(const ExportRequest &request, ExportDone done);
