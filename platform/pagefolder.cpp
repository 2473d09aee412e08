/*
 * Stores pages one by one as numbered files in a temporary folder of its own, which QTemporaryDir
 * deletes with its contents when the object goes.
 */
#include "platform/pagefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/pagefile.h"

PageFolder::PageFolder()
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mervo-pages-XXXXXX")))
{
}

PageFolder::~PageFolder() = default;

bool PageFolder::isValid() const
{
    return m_dir->isValid();
}

QString PageFolder::path() const
{
    return m_dir->path();
}

Result<QString> PageFolder::add(const ReportPage &page)
{
    if (!m_dir->isValid()) {
        return Error(5, 12, QStringLiteral("Не создаётся временная папка страниц: %1").arg(m_dir->errorString()))
            .arg(QStringLiteral("File"), m_dir->path())
            .arg(QStringLiteral("ErrorText"), m_dir->errorString());
    }
    // Padded to six digits, so number 12 gives page000012.mvp and names sort in page order.
    const QString name = m_dir->filePath(QStringLiteral("page%1.mvp").arg(m_next, 6, 10, QChar(u'0')));
    const Result<void> saved = PageFile::saveScratch(page, name);
    if (!saved)
        return saved.error();
    // Moves on only after success; a failed page's number is used again.
    ++m_next;
    m_files.append(name);
    return name;
}

void PageFolder::clear()
{
    for (const QString &name : std::as_const(m_files))
        QFile::remove(name);
    m_files.clear();
    m_next = 1;
}
