#pragma once

#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/result.h"

// Office documents (XLSX, ODS, DOCX, ODT) are zip packages. These two classes
// are the program's one way in and out of them, over libzip.
//
// Errors of reading are message 23 ("Ошибка загрузки файла") with the
// arguments File and ErrorText: code 2 for a missing file, 36 for a file that
// is no zip package or is damaged. Errors of writing are those of WholeFile
// (message 12).

class ZipPackageReader final
{
public:
    // An entry larger than this is refused, so that a crafted package cannot
    // make the program unpack gigabytes into memory.
    static constexpr qint64 kDefaultEntryLimit = qint64(256) * 1024 * 1024;

    ZipPackageReader();
    ~ZipPackageReader();
    ZipPackageReader(const ZipPackageReader &) = delete;
    ZipPackageReader &operator=(const ZipPackageReader &) = delete;

    // Opens a package from a file; the file is read once and closed again,
    // so it may be replaced while the reader is in use.
    Result<void> open(const QString &fileName);
    // Opens a package held in memory; `displayName` names it in errors.
    Result<void> openBytes(QByteArray bytes, const QString &displayName);
    void close();
    bool isOpen() const;

    // The entries' names as stored ("xl/workbook.xml"), in package order.
    QStringList entryNames() const;
    bool contains(const QString &name) const;

    // One entry's bytes, unpacked. A missing entry gives code 2; an entry
    // past `limit` bytes or one that fails its check gives code 36.
    Result<QByteArray> read(const QString &name, qint64 limit = kDefaultEntryLimit) const;

    const QString &fileName() const { return m_fileName; }

    // Message 23 for a file that cannot be loaded, as every reader of office
    // files reports it: arguments File and ErrorText.
    static Error loadError(const QString &fileName, int code, const QString &why);

private:
    Error failure(int code, const QString &why) const;

    struct Archive;
    std::unique_ptr<Archive> m_archive;
    QString m_fileName;
};

class ZipPackageWriter final
{
public:
    enum class Method { Deflate, Store };

    // Entries are written in the order they are added. An ODF package's
    // `mimetype` must be added first with Method::Store.
    void add(const QString &name, QByteArray bytes, Method method = Method::Deflate);
    int entryCount() const { return int(m_entries.size()); }

    // The whole package in memory (errors name `displayName`).
    Result<QByteArray> toBytes(const QString &displayName = {}) const;
    // The package written whole through WholeFile: the old file stays when
    // anything fails.
    Result<void> write(const QString &fileName) const;

private:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        Method method;
    };
    QList<Entry> m_entries;
};
