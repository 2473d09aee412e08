/*
 * Renders page files to PNG ahead of need and delivers them strictly in order. render() keeps a
 * queue of futures, each running renderFile on its own thread, takes the front one, passes it to
 * the sink and tops the queue up on the next round. Cancellation, a failed page and a sink error
 * each end the walk, after the pages still queued have finished.
 */
#include "platform/pagepictures.h"

#include <algorithm>
#include <deque>
#include <future>

#include <QBuffer>
#include <QImageWriter>
#include <QThread>

#include "platform/pagefile.h"
#include "platform/pageimages.h"

namespace PagePictures {

Result<Picture> renderFile(const QString &pageFile, int dpi)
{
    Result<ReportPage> page = PageFile::load(pageFile);
    if (!page)
        return page.error();
    // The sheet was filled with white, so the alpha channel carries nothing and is dropped. A null
    // image, as for a dpi of 0, stays null and is caught below.
    const QImage image = PageImages::toImage(*page, dpi).convertToFormat(QImage::Format_RGB32);
    Picture picture;
    QBuffer buffer(&picture.png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Report pages are mostly white: a light compression level is nearly as
    // small as the strongest and several times faster.
    writer.setQuality(80);
    if (image.isNull() || !writer.write(image))
        return Error(0, 0, QStringLiteral("Не удалось построить изображение страницы %1").arg(pageFile));
    picture.pixels = image.size();
    picture.sizeMm = page->size();
    picture.landscape = page->isLandscape();
    return picture;
}

Result<void> render(const QStringList &pageFiles, const Options &options, const Sink &sink)
{
    const int total = int(pageFiles.size());
    if (total == 0)
        return Error(NoPages, 0, QStringLiteral("Нет страниц отчета"));
    const auto cancelled = [&options] { return options.cancel && options.cancel->load(); };
    // Bounds how many pages are in work or waiting: 8 hardware threads give 4 * 2 = 8 pages, a
    // single one gives 2.
    const int ahead = std::clamp(QThread::idealThreadCount(), 1, 4) * 2;
    const int dpi = options.dpi;

    std::deque<std::future<Result<Picture>>> queue;
    int next = 0;
    const auto fill = [&] {
        while (next < total && int(queue.size()) < ahead) {
            // The name is copied into the task, so the worker touches neither the list nor `next`.
            const QString file = pageFiles.at(next++);
            queue.push_back(std::async(std::launch::async, [file, dpi] { return renderFile(file, dpi); }));
        }
    };
    // Pages drawn ahead are waited for before returning: they read files the
    // caller may delete afterwards.
    const auto drain = [&queue] {
        for (auto &f : queue)
            f.wait();
    };

    for (int index = 0; index < total; ++index) {
        if (cancelled()) {
            drain();
            return Error(Cancelled, 0, QStringLiteral("Экспорт отменен"));
        }
        fill();
        // One future is pushed per page in order and one popped per round, so the front is page
        // `index`. get() blocks until it is drawn and can be called only once, hence the pop.
        Result<Picture> picture = queue.front().get();
        queue.pop_front();
        if (!picture) {
            drain();
            return picture.error();
        }
        if (Result<void> taken = sink(index, picture.value()); !taken) {
            drain();
            return taken;
        }
        if (options.progress)
            options.progress(index + 1, total);
    }
    return {};
}

} // namespace PagePictures
