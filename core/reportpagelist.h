#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The page list of a report run: one entry per page in page order, each the
// full name of that page's file. Copies made by repeating the list name the
// same files again, so a file is deleted only when the last entry that names
// it goes.
class ReportPageList
{
public:
    ReportPageList() = default;
    explicit ReportPageList(QStringList entries) : m_entries(std::move(entries)) {}

    const QStringList &entries() const { return m_entries; }
    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The file of page n (1-based); empty when there is no such page.
    QString fileName(int page) const;

    void append(const QString &fileName) { m_entries.append(fileName); }
    // Appends the present list `times` more times, in its order
    // (pages 1..n, then 1..n again).
    void appendCopies(int times);

    // Removes page n (1-based) and deletes its file unless another entry
    // still names it. A page that is not there is ignored.
    void removePage(int page);
    // Keeps only the pages (1-based numbers of the present list) in `keep`,
    // in their order; the files no kept entry names are deleted.
    void keepPages(const QList<int> &keep);
    // Deletes every file and empties the list. Harmless when repeated.
    void deleteAll();
    // Forgets the entries without touching the files.
    void clear() { m_entries.clear(); }

private:
    void deleteUnnamed(const QStringList &dropped);

    QStringList m_entries;
};
