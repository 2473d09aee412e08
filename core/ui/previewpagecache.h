#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QStringList>

// The pictures of the preview's pages, rendered on worker threads only when
// a page is shown, and kept for the few pages seen last. A report of a
// thousand pages opens as fast as one of a single page.
class PreviewPageCache final : public QObject
{
    Q_OBJECT

public:
    explicit PreviewPageCache(QObject *parent = nullptr);
    ~PreviewPageCache() override;

    // The page files, in page order. The first page is read at once for its
    // size.
    void setPages(const QStringList &files);
    int pageCount() const { return int(m_files.size()); }

    // The page's size in millimetres as it is seen; pages not read yet are
    // taken to be as large as the first.
    QSizeF pageSize(int page) const;

    // The page drawn at `pixels`; a null image while it is being rendered
    // (pageReady follows).
    QImage image(int page, QSize pixels);

    // Renders started so far (tests check that opening renders only what is
    // shown).
    int rendersStarted() const { return m_rendersStarted; }

    static constexpr int Capacity = 24;

Q_SIGNALS:
    void pageReady(int page);

private:
    struct Entry
    {
        QImage image;
        qint64 lastUse = 0;
    };
    void rendered(int page, QSizeF sizeMm, QImage image);
    void evict();

    QStringList m_files;
    QSizeF m_defaultSize{210, 297};
    QHash<int, QSizeF> m_sizes;
    QHash<int, Entry> m_images;
    QHash<int, QSize> m_pending;
    qint64 m_useCounter = 0;
    int m_rendersStarted = 0;
    quint64 m_generation = 0;
};
