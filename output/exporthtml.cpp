/*
 * Builds the HTML text in memory while the page pictures go to disk one by one, and writes the
 * page itself last, so it is only written once its pictures are there. ExportHTML merely fills a
 * FileExportJob; runFileExport later calls the job's writer, which passes the title, the progress
 * and the cancel flag on to write.
 */
#include "output/exporthtml.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "output/exportfilehelpers.h"
#include "output/fileexportjob.h"
#include "platform/pagepictures.h"
#include "platform/wholefile.h"

using namespace Qt::StringLiterals;

namespace HtmlExport {

namespace {
constexpr QStringView Eol = u"\r\n";

QSize naturalSize(QSizeF mm)
{
    // 25.4 mm make an inch and 96 dots an inch, so an A4 width of 210 mm gives 793.7, rounded to
    // 794, and its height of 297 mm gives 1123.
    return {int(std::lround(mm.width() / 25.4 * 96)), int(std::lround(mm.height() / 25.4 * 96))};
}
} // namespace

QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

QString header(const QString &title)
{
    return u"<html>"_s + Eol + u"<head>"_s + Eol + u"<meta charset=\"utf-8\">"_s + Eol + u"<title>"_s +
           escape(title) + u"</title>"_s + Eol + u"</head>"_s + Eol + u"<body>"_s + Eol;
}

QString pictureLine(const QString &pictureName, QSize size, int number)
{
    return u"<p><img src=\""_s + escape(pictureName) + u"\" width=\""_s + QString::number(size.width()) +
           u"\" height=\""_s + QString::number(size.height()) + u"\"alt=\"Страница "_s + QString::number(number) +
           u"\"></p>"_s + Eol;
}

QString footer()
{
    return u"</body>"_s + Eol + u"</html>"_s;
}

QString pictureFile(const QString &htmlFile, int number)
{
    const QFileInfo html(htmlFile);
    // completeBaseName drops the last extension only: page 2 of "a.b.htm" becomes "a.b_2.png".
    return html.path() + u'/' + html.completeBaseName() + u'_' + QString::number(number) + u".png"_s;
}

Result<void> write(const QString &htmlFile, const QStringList &pageFiles, const Options &options)
{
    QString text = header(options.title);
    QStringList written;
    PagePictures::Options render;
    render.progress = options.progress;
    render.cancel = options.cancel;
    // An empty page list skips the rendering and still gives a page, with header and footer only.
    const Result<void> pages =
        pageFiles.isEmpty()
            ? Result<void>()
            : PagePictures::render(pageFiles, render, [&](int index, PagePictures::Picture &picture) -> Result<void> {
                  const QString file = pictureFile(htmlFile, index + 1);
                  if (Result<void> saved = WholeFile::write(file, picture.png); !saved)
                      return saved;
                  // Noted only after the save succeeded, so the clean-up below removes just the
                  // pictures this run has written.
                  written.append(file);
                  text += pictureLine(QFileInfo(file).fileName(), naturalSize(picture.sizeMm), index + 1);
                  return {};
              });
    Result<void> result = pages;
    if (result) {
        text += footer();
        result = WholeFile::write(htmlFile, text.toUtf8());
    }
    // Reached for a failed picture, a cancel and a failed page alike: pictures without their page
    // are of no use.
    if (!result)
        for (const QString &file : std::as_const(written))
            QFile::remove(file);
    return result;
}

} // namespace HtmlExport

void ExportHTML(const ExportRequest &request, ExportDone done)
{
    FileExportJob job;
    job.title = u"Экспорт в HTML"_s;
    job.fileName = ExportTempFolder() + TempFileName() + u".htm"_s;
    job.pages = request.pages;
    job.openMode = OpenMode::Open;
    // Copied out because the writer runs on the worker, when the caller's request may be gone.
    const QString title = request.eset.NAMEREPORT;
    job.write = [title](const QString &fileName, const QStringList &pages, ExportProgress &progress) {
        HtmlExport::Options options;
        options.title = title;
        options.progress = [&progress](int d, int t) { progress.setPages(d, t); };
        options.cancel = progress.cancelFlag();
        return HtmlExport::write(fileName, pages, options);
    };
    runFileExport(request, std::move(job), std::move(done));
}
