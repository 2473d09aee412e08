#include "platform/protectedfile.h"

#include <atomic>
#include <cstring>
#include <map>

#include <sodium.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "platform/runtimeerrors.h"
#include "platform/wholefile.h"

using namespace Qt::StringLiterals;

namespace {

// The file: magic, salt, nonce, then the sealed image (with its tag). The
// magic and the salt are authenticated with it.
constexpr char magic[8] = {'M', 'R', 'V', 'O', 'E', 'N', 'C', '1'};
constexpr size_t saltBytes = crypto_pwhash_SALTBYTES;
constexpr size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t keyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t headerBytes = sizeof magic + saltBytes + nonceBytes;
static_assert(saltBytes == 16, "the salt member is 16 bytes");

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

std::map<QString, std::shared_ptr<ProtectedFile>> &registry()
{
    static std::map<QString, std::shared_ptr<ProtectedFile>> r;
    return r;
}

QByteArray passwordCheck(const QString &password, const unsigned char *key)
{
    const QByteArray pw = password.toUtf8();
    QByteArray out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char *>(pw.constData()), size_t(pw.size()), key, keyBytes);
    return out;
}

} // namespace

// Creates objects with the private constructor for the registry.
class ProtectedFileRegistry
{
public:
    static std::shared_ptr<ProtectedFile> make() { return std::shared_ptr<ProtectedFile>(new ProtectedFile); }
};

Result<std::shared_ptr<ProtectedFile>> ProtectedFile::open(const QString &path, const QString &password)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QMutexLocker lock(&registryMutex());
    auto &files = registry();
    if (auto it = files.find(absolute); it != files.end()) {
        const auto &file = it->second;
        if (passwordCheck(password, file->m_key) != file->m_passwordHash)
            return file->fileError(RuntimeError::FileCorrupt, 26, u"wrong owner password"_s);
        return file;
    }
    if (sodium_init() < 0)
        return Error(RuntimeError::DriverError, 29, u"libsodium did not start"_s).arg(u"File"_s, absolute);
    auto file = ProtectedFileRegistry::make();
    file->m_path = absolute;
    file->m_self = file;
    if (auto r = file->load(password); !r)
        return r.error();
    files[absolute] = file;
    return file;
}

void ProtectedFile::closeAll()
{
    QMutexLocker lock(&registryMutex());
    registry().clear();
}

ProtectedFile::~ProtectedFile()
{
    if (m_keeper)
        sqlite3_close_v2(m_keeper);
    if (m_key)
        sodium_free(m_key);
}

Error ProtectedFile::fileError(int code, int messageNo, const QString &detail) const
{
    Error e(code, messageNo, detail);
    e.arg(u"File"_s, m_path);
    return e;
}

Result<void> ProtectedFile::load(const QString &password)
{
    static std::atomic<int> counter{0};
    m_uri = "file:/mervo-protected-" + QByteArray::number(++counter) + "?vfs=memdb";
    m_key = static_cast<unsigned char *>(sodium_malloc(keyBytes));
    if (!m_key)
        return fileError(RuntimeError::NotEnoughMemory, 29, u"no memory for the key"_s);

    QByteArray image;
    QFile in(m_path);
    const bool exists = in.exists();
    if (exists) {
        if (!in.open(QIODevice::ReadOnly))
            return fileError(RuntimeError::AccessDenied, 29, in.errorString());
        const QByteArray sealed = in.readAll();
        if (size_t(sealed.size()) < headerBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES
            || std::memcmp(sealed.constData(), magic, sizeof magic) != 0)
            return fileError(RuntimeError::FileCorrupt, 26, u"not an encrypted data file"_s);
        const auto *bytes = reinterpret_cast<const unsigned char *>(sealed.constData());
        std::memcpy(m_salt, bytes + sizeof magic, saltBytes);
        const QByteArray pw = password.toUtf8();
        if (crypto_pwhash(m_key, keyBytes, pw.constData(), size_t(pw.size()), m_salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
            != 0)
            return fileError(RuntimeError::NotEnoughMemory, 29, u"the key could not be derived"_s);
        const size_t sealedBytes = size_t(sealed.size()) - headerBytes;
        image.resize(qsizetype(sealedBytes - crypto_aead_xchacha20poly1305_ietf_ABYTES));
        unsigned long long plainBytes = 0;
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char *>(image.data()), &plainBytes, nullptr, bytes + headerBytes, sealedBytes,
                bytes, sizeof magic + saltBytes, bytes + sizeof magic + saltBytes, m_key)
            != 0)
            return fileError(RuntimeError::FileCorrupt, 26, u"wrong owner password or damaged file"_s);
        // A memory image must be in rollback-journal mode (bytes 18 and 19).
        if (image.size() < 100 || !image.startsWith(QByteArray("SQLite format 3\0", 16))
            || (image[18] != 1 && image[18] != 2) || (image[19] != 1 && image[19] != 2)) {
            sodium_memzero(image.data(), size_t(image.size()));
            return fileError(RuntimeError::FileCorrupt, 26, u"the decrypted image is not a database"_s);
        }
        image[18] = 1;
        image[19] = 1;
    } else {
        randombytes_buf(m_salt, saltBytes);
        const QByteArray pw = password.toUtf8();
        if (crypto_pwhash(m_key, keyBytes, pw.constData(), size_t(pw.size()), m_salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
            != 0)
            return fileError(RuntimeError::NotEnoughMemory, 29, u"the key could not be derived"_s);
    }
    m_passwordHash = passwordCheck(password, m_key);

    if (sqlite3_open_v2(m_uri.constData(), &m_keeper,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK)
        return fileError(RuntimeError::DriverError, 29, QString::fromUtf8(sqlite3_errmsg(m_keeper)));

    if (!image.isEmpty()) {
        // The image becomes a private database, copied into the shared one.
        sqlite3 *loader = nullptr;
        sqlite3_open_v2(":memory:", &loader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
        auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(image.size())));
        if (!buffer) {
            sqlite3_close_v2(loader);
            return fileError(RuntimeError::NotEnoughMemory, 29, u"no memory for the image"_s);
        }
        std::memcpy(buffer, image.constData(), size_t(image.size()));
        sodium_memzero(image.data(), size_t(image.size()));
        int rc = sqlite3_deserialize(loader, "main", buffer, image.size(), image.size(),
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
        if (rc == SQLITE_OK) {
            sqlite3_backup *backup = sqlite3_backup_init(m_keeper, "main", loader, "main");
            rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(m_keeper);
            if (backup)
                sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        sqlite3_close_v2(loader);
        if (rc != SQLITE_OK)
            return fileError(Database::runtimeCode(rc) ? Database::runtimeCode(rc) : int(RuntimeError::FileCorrupt), 26,
                             QString::fromUtf8(sqlite3_errstr(rc)));
        // A damaged image shows itself on the first read.
        char *message = nullptr;
        rc = sqlite3_exec(m_keeper, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, &message);
        sqlite3_free(message);
        if (rc != SQLITE_OK)
            return fileError(RuntimeError::FileCorrupt, 26, QString::fromUtf8(sqlite3_errstr(rc)));
    }

    auto db = connection();
    if (!db)
        return db.error();
    if (auto r = db.value()->applySchema(QFileInfo(m_path).fileName()); !r)
        return r;
    if (!exists)
        return save();
    return {};
}

Result<std::shared_ptr<Database>> ProtectedFile::connection()
{
    auto self = m_self.lock();
    auto db = Database::openUri(m_uri, m_path, self);
    if (!db)
        return db;
    std::weak_ptr<ProtectedFile> weak = self;
    db.value()->setCommitHook([weak]() -> Result<void> {
        if (auto file = weak.lock())
            return file->save();
        return {};
    });
    return db;
}

Result<void> ProtectedFile::save()
{
    QMutexLocker lock(&m_mutex);
    sqlite3_int64 size = 0;
    unsigned char *plain = sqlite3_serialize(m_keeper, "main", &size, 0);
    if (!plain)
        return fileError(RuntimeError::NotEnoughMemory, 27, u"the image could not be taken"_s);
    if (size >= 20) {
        plain[18] = 1;
        plain[19] = 1;
    }
    QByteArray sealed(qsizetype(headerBytes + size_t(size) + crypto_aead_xchacha20poly1305_ietf_ABYTES), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    std::memcpy(out, magic, sizeof magic);
    std::memcpy(out + sizeof magic, m_salt, saltBytes);
    randombytes_buf(out + sizeof magic + saltBytes, nonceBytes);
    unsigned long long sealedBytes = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + headerBytes, &sealedBytes, plain, size_t(size), out,
                                               sizeof magic + saltBytes, nullptr, out + sizeof magic + saltBytes,
                                               m_key);
    sodium_memzero(plain, size_t(size));
    sqlite3_free(plain);

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Whole or not at all: on a full disk the old encrypted file stays.
    if (Result<void> written = WholeFile::write(m_path, sealed); !written) {
        const QString why = written.error().argValue(u"ErrorText"_s);
        return fileError(RuntimeError::AccessDenied, 27, why).arg(u"ErrorText"_s, why);
    }
    return {};
}
