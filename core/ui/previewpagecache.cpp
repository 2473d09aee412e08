/*
 * Renders report pages to images on the global thread pool and keeps the recently used ones. A
 * request returns at once with the cached picture, an older one of another size, or a null image;
 * the finished render comes back through the application's event loop and is announced by
 * pageReady, after which the caller can ask again. The maps are touched only outside the worker,
 * which gets copies of what it needs.
 */
#include "core/ui/previewpagecache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include "platform/pagefile.h"
#include "platform/pagerenderer.h"

PreviewPageCache::PreviewPageCache(QObject *parent) : QObject(parent)
{
}

PreviewPageCache::~PreviewPageCache() = default;

void PreviewPageCache::setPages(const QStringList &files)
{
    // Renders still running for the previous list carry the old number, so their results are
    // dropped on arrival.
    ++m_generation;
    m_files = files;
    m_images.clear();
    m_pending.clear();
    m_sizes.clear();
    if (!m_files.isEmpty()) {
        const Result<ReportPage> first = PageFile::load(m_files.first());
        if (first)
            m_defaultSize = first->size();
    }
}

QSizeF PreviewPageCache::pageSize(int page) const
{
    // Until a page has been rendered, its size is taken to be that of the first page.
    return m_sizes.value(page, m_defaultSize);
}

QImage PreviewPageCache::image(int page, QSize pixels)
{
    // Pages count from 1, while m_files is indexed from 0.
    if (page < 1 || page > m_files.size() || pixels.isEmpty())
        return {};
    auto it = m_images.find(page);
    if (it != m_images.end() && it->image.size() == pixels) {
        it->lastUse = ++m_useCounter;
        return it->image;
    }
    const QImage stale = it != m_images.end() ? it->image : QImage();
    // The same size is already being rendered; without this check every repaint would start
    // another job.
    if (m_pending.value(page) == pixels)
        return stale;
    m_pending.insert(page, pixels);
    ++m_rendersStarted;

    const QString file = m_files.at(page - 1);
    const quint64 generation = m_generation;
    QPointer<PreviewPageCache> self(this);
    QThreadPool::globalInstance()->start([file, pixels, page, generation, self]() {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QSizeF sizeMm;
        const Result<ReportPage> loaded = PageFile::load(file);
        if (loaded) {
            sizeMm = loaded->size();
            const QSizeF natural = PageRenderer::pixelSize(loaded.value(), image, 1.0);
            // The width alone sets the scale: a page 800 pixels wide at 1.0, wanted at 1200, is
            // drawn at 1.5.
            const double scale = natural.width() > 0 ? pixels.width() / natural.width() : 1.0;
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            PageRenderer renderer;
            renderer.draw(painter, loaded.value(), scale);
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [self, page, sizeMm, image, generation]() {
                if (self && self->m_generation == generation)
                    self->rendered(page, sizeMm, image);
            },
            Qt::QueuedConnection);
    });
    return stale;
}

void PreviewPageCache::rendered(int page, QSizeF sizeMm, QImage image)
{
    const QSize wanted = m_pending.take(page);
    // A page that failed to load arrives white with an invalid size, so the default size stays in
    // force.
    if (sizeMm.isValid() && !sizeMm.isEmpty())
        m_sizes.insert(page, sizeMm);
    if (image.size() == wanted || !m_images.contains(page))
        m_images.insert(page, Entry{std::move(image), ++m_useCounter});
    evict();
    Q_EMIT pageReady(page);
}

void PreviewPageCache::evict()
{
    // Drops the entry with the lowest use counter, found by a full scan, until Capacity is met.
    while (m_images.size() > Capacity) {
        auto oldest = m_images.begin();
        for (auto it = m_images.begin(); it != m_images.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        m_images.erase(oldest);
    }
}
