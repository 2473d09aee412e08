/*
 * Maintains the page entries of a report and deletes page files from disk once no entry names
 * them. Each removal first updates the list and then hands the dropped names to one common
 * routine, which compares them with what is left.
 */
#include "core/reportpagelist.h"

#include <QFile>
#include <QSet>

QString ReportPageList::fileName(int page) const
{
    if (page < 1 || page > m_entries.size())
        return {};
    return m_entries.at(page - 1);
}

void ReportPageList::appendCopies(int times)
{
    // The copy stays at the original length while the list grows: 3 pages with times = 2 give 9
    // entries, not 12.
    const QStringList one = m_entries;
    for (int i = 0; i < times; ++i)
        m_entries.append(one);
}

void ReportPageList::removePage(int page)
{
    if (page < 1 || page > m_entries.size())
        return;
    const QString dropped = m_entries.takeAt(page - 1);
    deleteUnnamed({dropped});
}

void ReportPageList::keepPages(const QList<int> &keep)
{
    QSet<int> wanted(keep.begin(), keep.end());
    QStringList kept;
    QStringList dropped;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (wanted.contains(i + 1))
            kept.append(m_entries.at(i));
        else
            dropped.append(m_entries.at(i));
    }
    // This must precede the deletion, which spares only files that the current list names.
    m_entries = kept;
    deleteUnnamed(dropped);
}

void ReportPageList::deleteAll()
{
    const QStringList all = m_entries;
    m_entries.clear();
    deleteUnnamed(all);
}

void ReportPageList::deleteUnnamed(const QStringList &dropped)
{
    const QSet<QString> stillNamed(m_entries.begin(), m_entries.end());
    // Repeated copies can drop the same name several times; its file is removed once.
    QSet<QString> done;
    for (const QString &name : dropped) {
        if (name.isEmpty() || stillNamed.contains(name) || done.contains(name))
            continue;
        done.insert(name);
        QFile::remove(name);
    }
}
