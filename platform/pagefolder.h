#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "platform/reportpage.h"
#include "platform/result.h"

class QTemporaryDir;

// The page files of one report run: a temporary folder of its own, one file
// per page, and the page list of their full names in page order. The folder
// and whatever is left in it go with the object.
class PageFolder
{
public:
    PageFolder();
    ~PageFolder();
    PageFolder(const PageFolder &) = delete;
    PageFolder &operator=(const PageFolder &) = delete;

    bool isValid() const;
    QString path() const;

    // Saves the page as the next file and appends its name to the list.
    Result<QString> add(const ReportPage &page);
    const QStringList &fileNames() const { return m_files; }
    qsizetype count() const { return m_files.size(); }

    // Deletes every page file and empties the list.
    void clear();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_files;
    int m_next = 1;
};
