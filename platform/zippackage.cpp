/*
 * Reads and builds zip packages in memory over libzip. The reader takes in the whole file, keeps
 * the bytes next to the libzip handle and unpacks an entry only when asked, finding it by its
 * position in the list of names. The writer merely collects entries; toBytes() assembles them in a
 * memory buffer and write() hands the finished bytes to WholeFile. libzip sources are counted by
 * reference and change owner on success, so each error path frees exactly what has not been handed
 * over.
 */
#include "platform/zippackage.h"

#include <zip.h>

#include <QFile>

#include "platform/runtimeerrors.h"
#include "platform/wholefile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace

// Keeps the package bytes and the libzip handle together, since the handle reads straight from the
// buffer and does not copy it. A name's position in `names` is its libzip index.
struct ZipPackageReader::Archive
{
    QByteArray bytes;
    zip_t *zip = nullptr;
    QStringList names;

    ~Archive()
    {
        // The destructor body runs before the members are destroyed, so the handle is gone before
        // the bytes it points into. Discarding suits an archive that was only read.
        if (zip)
            zip_discard(zip);
    }
};

ZipPackageReader::ZipPackageReader() = default;
ZipPackageReader::~ZipPackageReader() = default;

Error ZipPackageReader::loadError(const QString &fileName, int code, const QString &why)
{
    return Error(code, 23, u"Ошибка загрузки файла %1: %2"_s.arg(fileName, why))
        .arg(u"File"_s, fileName)
        .arg(u"ErrorText"_s, why);
}

Error ZipPackageReader::failure(int code, const QString &why) const
{
    return loadError(m_fileName, code, why);
}

Result<void> ZipPackageReader::open(const QString &fileName)
{
    close();
    // Set before the first check, so that failure() names the new file and not the one opened
    // earlier.
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.exists())
        return failure(RuntimeError::NoFileError, u"файл не найден"_s);
    if (!file.open(QIODevice::ReadOnly))
        return failure(RuntimeError::AccessDenied, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll() does not report an error itself; without this check a broken read would pass on a
    // truncated package.
    if (file.error() != QFileDevice::NoError)
        return failure(RuntimeError::AccessDenied, file.errorString());
    return openBytes(std::move(bytes), fileName);
}

Result<void> ZipPackageReader::openBytes(QByteArray bytes, const QString &displayName)
{
    // The old package is dropped first and m_archive is set only at the very end, so after a
    // failure the reader is closed, not half open.
    close();
    m_fileName = displayName;
    auto archive = std::make_unique<Archive>();
    archive->bytes = std::move(bytes);
    if (archive->bytes.isEmpty())
        return failure(RuntimeError::FileCorrupt, u"файл пуст"_s);

    zip_error_t error;
    zip_error_init(&error);
    // The last 0 tells libzip not to free the buffer, which stays with Archive.
    zip_source_t *source = zip_source_buffer_create(archive->bytes.constData(), zip_uint64_t(archive->bytes.size()), 0, &error);
    if (!source) {
        const QString why = zipErrorText(&error);
        zip_error_fini(&error);
        return failure(RuntimeError::NotEnoughMemory, why);
    }
    archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive->zip) {
        // libzip takes over the source only when opening succeeds; after a failure it must be
        // freed here.
        zip_source_free(source);
        zip_error_fini(&error);
        return failure(RuntimeError::FileCorrupt, u"файл не является пакетом zip или повреждён"_s);
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive->zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // An entry without a readable name still gets an empty place in the list, otherwise all
        // later names would point to the wrong index.
        archive->names.append(name ? QString::fromUtf8(name) : QString());
    }
    m_archive = std::move(archive);
    return {};
}

void ZipPackageReader::close()
{
    m_archive.reset();
}

bool ZipPackageReader::isOpen() const
{
    return m_archive != nullptr;
}

QStringList ZipPackageReader::entryNames() const
{
    return m_archive ? m_archive->names : QStringList();
}

bool ZipPackageReader::contains(const QString &name) const
{
    return m_archive && m_archive->names.contains(name);
}

Result<QByteArray> ZipPackageReader::read(const QString &name, qint64 limit) const
{
    if (!m_archive)
        return failure(RuntimeError::FileNotOpen, u"пакет не открыт"_s);
    // The comparison is exact, including case, and the first of several equal names wins.
    const qsizetype index = m_archive->names.indexOf(name);
    if (index < 0)
        return failure(RuntimeError::NoFileError, u"в пакете нет части %1"_s.arg(name));

    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known, because the buffer below is allocated from it and the loop ends by
    // it.
    if (zip_stat_index(m_archive->zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return failure(RuntimeError::FileCorrupt, u"часть %1 повреждена"_s.arg(name));
    // Checked against the declared size before any memory is taken; an entry of exactly `limit`
    // bytes still passes.
    if (st.size > zip_uint64_t(limit))
        return failure(RuntimeError::FileCorrupt, u"часть %1 слишком велика"_s.arg(name));

    zip_file_t *file = zip_fopen_index(m_archive->zip, zip_uint64_t(index), 0);
    if (!file)
        return failure(RuntimeError::FileCorrupt,
                       u"часть %1 не читается: %2"_s.arg(name, QString::fromUtf8(zip_strerror(m_archive->zip))));
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    qsizetype got = 0;
    bool failed = false;
    // One call may return fewer bytes than asked for. A result of 0 before the buffer is full
    // means the entry is shorter than declared and counts as damage, like a negative one. An empty
    // entry skips the loop and goes directly to the probe.
    while (got < bytes.size()) {
        const zip_int64_t n = zip_fread(file, bytes.data() + got, zip_uint64_t(bytes.size() - got));
        if (n <= 0) {
            failed = true;
            break;
        }
        got += qsizetype(n);
    }
    // A final read past the end makes libzip check the entry's CRC.
    char probe = 0;
    // Only 0 is good: 1 means the entry holds more than its declared size, and a negative value
    // means an error such as a wrong CRC.
    if (!failed && zip_fread(file, &probe, 1) != 0)
        failed = true;
    // The text has to be taken before zip_fclose(), which frees the object that holds the error.
    const QString why = failed ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (failed)
        return failure(RuntimeError::FileCorrupt, u"часть %1 повреждена: %2"_s.arg(name, why));
    return bytes;
}

void ZipPackageWriter::add(const QString &name, QByteArray bytes, Method method)
{
    m_entries.append({name, std::move(bytes), method});
}

Result<QByteArray> ZipPackageWriter::toBytes(const QString &displayName) const
{
    const auto fail = [&](const QString &why) { return WholeFile::failure(displayName, why); };

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        zip_error_fini(&error);
        return fail(u"недостаточно памяти"_s);
    }
    // A second reference for this function. zip_close() gives up the archive's own one, and the
    // finished package is still to be read from `target` afterwards.
    zip_source_keep(target);
    zip_t *zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!zip) {
        const QString why = zipErrorText(&error);
        zip_error_fini(&error);
        // The archive was not opened and took no reference, so both are released here: the one
        // from creation and the one from zip_source_keep().
        zip_source_free(target);
        zip_source_free(target);
        return fail(why);
    }
    zip_error_fini(&error);

    // For failures after opening: zip_discard() releases the archive's reference and the sources
    // already added, and the second call releases ours.
    const auto abandon = [&](const QString &why) {
        zip_discard(zip);
        zip_source_free(target);
        return fail(why);
    };
    // The entries' bytes stay alive in m_entries until zip_close() has read them.
    for (const Entry &entry : m_entries) {
        zip_source_t *source = zip_source_buffer(zip, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        if (!source)
            return abandon(QString::fromUtf8(zip_strerror(zip)));
        // Without an overwrite flag libzip refuses a name that is already present, so adding the
        // same name twice makes the whole package fail.
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source belongs to the archive only once it has been added; later failures must not
            // free it again.
            zip_source_free(source);
            return abandon(QString::fromUtf8(zip_strerror(zip)));
        }
        const zip_int32_t method = entry.method == Method::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(zip, zip_uint64_t(index), method, 0) != 0)
            return abandon(QString::fromUtf8(zip_strerror(zip)));
    }
    // After a failed zip_close() the archive is still open, which is why it goes through abandon()
    // as well.
    if (zip_close(zip) != 0)
        return abandon(QString::fromUtf8(zip_strerror(zip)));

    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    // Opening comes last in the chain, so zip_source_close() below runs only for a source that was
    // really opened.
    bool ok = zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(target) == 0;
    if (ok) {
        bytes.resize(qsizetype(st.size));
        // A short read counts as failure, since part of a package is of no use.
        ok = zip_source_read(target, bytes.data(), st.size) == zip_int64_t(st.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    if (!ok)
        return fail(u"пакет не собран"_s);
    return bytes;
}

Result<void> ZipPackageWriter::write(const QString &fileName) const
{
    Result<QByteArray> bytes = toBytes(fileName);
    if (!bytes)
        return bytes.error();
    return WholeFile::write(fileName, *bytes);
}
