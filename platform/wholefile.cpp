#include "platform/wholefile.h"

#include <QFile>

#include "platform/runtimeerrors.h"

using namespace Qt::Literals::StringLiterals;

WholeFile::WholeFile(const QString &fileName) : m_fileName(fileName), m_file(fileName) {}

WholeFile::~WholeFile()
{
    cancel();
}

Result<void> WholeFile::write(const QString &fileName, QByteArrayView bytes)
{
    WholeFile file(fileName);
    if (auto r = file.open(); !r)
        return r;
    if (!file.write(bytes))
        return file.error();
    return file.commit();
}

Result<void> WholeFile::writeScratch(const QString &fileName, QByteArrayView bytes)
{
    if (fileName.isEmpty())
        return failure(fileName, u"не указано имя файла"_s);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(fileName, file.errorString());
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
    const QString why = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return failure(fileName, why);
    }
    return {};
}

Error WholeFile::failure(const QString &fileName, const QString &why)
{
    return Error(RuntimeError::AccessDenied, 12, u"Ошибка создания файла %1: %2"_s.arg(fileName, why))
        .arg(u"File"_s, fileName)
        .arg(u"ErrorText"_s, why);
}

Error WholeFile::error() const
{
    return failure(m_fileName, m_why);
}

Error WholeFile::fail(const QString &why)
{
    if (!m_failed) {
        m_failed = true;
        m_why = why.isEmpty() ? u"ошибка записи"_s : why;
    }
    cancel();
    return failure(m_fileName, m_why);
}

Result<void> WholeFile::open()
{
    if (m_fileName.isEmpty())
        return fail(u"не указано имя файла"_s);
    if (m_file.isOpen())
        return {};
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(m_file.errorString());
    return {};
}

bool WholeFile::write(QByteArrayView bytes)
{
    if (m_failed || m_done)
        return false;
    if (!m_file.isOpen()) {
        fail(u"файл не открыт"_s);
        return false;
    }
    if (bytes.isEmpty())
        return true;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size()) {
        fail(m_file.errorString());
        return false;
    }
    return true;
}

Result<void> WholeFile::commit()
{
    if (m_failed)
        return failure(m_fileName, m_why);
    if (m_done || !m_file.isOpen())
        return fail(u"файл не открыт"_s);
    // A writer that streams through device() may have had a write refused
    // and gone on; QSaveFile remembers it in its error state.
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    // The last buffered bytes reach the disk here, where a failure is seen;
    // commit() would flush them again without looking.
    if (!m_file.flush())
        return fail(m_file.errorString());
    m_done = true;
    // commit() syncs and renames; when the rename fails it removes the
    // temporary file and the old one stays.
    if (!m_file.commit()) {
        m_failed = true;
        m_why = m_file.errorString();
        return failure(m_fileName, m_why);
    }
    return {};
}

void WholeFile::cancel()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_file.isOpen())
        return;
    // A cancelled QSaveFile removes its temporary file at commit(), which
    // then reports the cancel.
    m_file.cancelWriting();
    m_file.commit();
}
