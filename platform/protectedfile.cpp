/*
 * Keeps the content of each encrypted file in a shared in-memory SQLite database and writes it to
 * disk as one sealed image. open() finds or creates the object for a path, and load() derives the
 * key, decrypts and installs the image. connection() hands out connections whose hooks call
 * beginWrite(), writeFile() and endWrite(). Before a write, refresh() compares the file's nonce
 * with m_nonce and reloads the image when they differ. writeFile() takes no file lock itself, so
 * it must run between beginWrite() and endWrite(), or inside load(), which holds the lock.
 */
#include "platform/protectedfile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include <sodium.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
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
// Gives the offsets used throughout: magic at 0, salt at 8, nonce at 24, sealed image at 48.
// Changing a size or the order makes existing files unreadable.
constexpr size_t headerBytes = sizeof magic + saltBytes + nonceBytes;
static_assert(saltBytes == 16, "the salt member is 16 bytes");

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

// The map shares ownership, so an entry keeps its object, with image and key, until release() or
// closeAll().
std::map<QString, std::shared_ptr<ProtectedFile>> &registry()
{
    static std::map<QString, std::shared_ptr<ProtectedFile>> r;
    return r;
}

// Hashes the password under the derived key, which lets open() check a later password without
// running Argon2 again.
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
    // Held through load() too, so two threads opening one path cannot build two objects. Opens of
    // other paths wait meanwhile.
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
    // Must be set before load(), which passes m_self.lock() to Database::openUri().
    file->m_self = file;
    if (auto r = file->load(password); !r)
        return r.error();
    // Registered only after a successful load, so a wrong password leaves no entry and the next
    // attempt starts afresh.
    files[absolute] = file;
    return file;
}

void ProtectedFile::closeAll()
{
    QMutexLocker lock(&registryMutex());
    registry().clear();
}

void ProtectedFile::release(const QString &path)
{
    QMutexLocker lock(&registryMutex());
    // The path is made absolute as in open(), or the entry would not be found. An unknown path
    // changes nothing.
    registry().erase(QFileInfo(path).absoluteFilePath());
}

ProtectedFile::~ProtectedFile()
{
    // Either pointer is still null when load() failed early. sodium_free() also wipes the key
    // before it gives the memory back.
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

namespace {

// The same password and salt give the same key, which is why the salt is stored in the file. The
// path is not known here, so load() wraps the error to add it.
Result<void> deriveKey(unsigned char *key, const QString &password, const unsigned char *salt)
{
    const QByteArray pw = password.toUtf8();
    if (crypto_pwhash(key, keyBytes, pw.constData(), size_t(pw.size()), salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return Error(RuntimeError::NotEnoughMemory, 29, u"the key could not be derived"_s);
    return {};
}

bool sealedHeaderOk(const QByteArray &sealed)
{
    // The size is tested first, so memcmp() stays inside the data and the subtractions in unseal()
    // cannot wrap. The shortest accepted file is 48 + 16 = 64 bytes.
    return size_t(sealed.size()) >= headerBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES
           && std::memcmp(sealed.constData(), magic, sizeof magic) == 0;
}

QByteArray nonceOf(const QByteArray &sealed)
{
    return sealed.mid(qsizetype(sizeof magic + saltBytes), qsizetype(nonceBytes));
}

} // namespace

Result<void> ProtectedFile::load(const QString &password)
{
    static std::atomic<int> counter{0};
    // A memdb name that begins with a slash is shared by all connections of the process. The
    // counter gives each load its own name, so a file opened again does not meet the database of
    // an earlier object.
    m_uri = "file:/mervo-protected-" + QByteArray::number(++counter) + "?vfs=memdb";
    m_key = static_cast<unsigned char *>(sodium_malloc(keyBytes));
    if (!m_key)
        return fileError(RuntimeError::NotEnoughMemory, 29, u"no memory for the key"_s);

    // The file is read, created or upgraded under its lock, so that two
    // processes opening a missing file do not both create it.
    m_lock = std::make_unique<FileLock>(m_path);
    if (auto r = m_lock->lock(10000); !r)
        return r.error();
    // Releases the file lock on every return below, errors included. It is set up only after
    // lock() succeeded.
    struct Unlock
    {
        FileLock &lock;
        ~Unlock() { lock.unlock(); }
    } unlock{*m_lock};
    auto sealed = m_lock->readAll();
    if (!sealed)
        return sealed.error();
    // An empty file is one whose creation never got to its first write.
    const bool exists = !sealed.value().isEmpty();
    QByteArray image;
    if (exists) {
        if (!sealedHeaderOk(sealed.value()))
            return fileError(RuntimeError::FileCorrupt, 26, u"not an encrypted data file"_s);
        std::memcpy(m_salt, sealed.value().constData() + sizeof magic, saltBytes);
        if (auto r = deriveKey(m_key, password, m_salt); !r)
            return fileError(r.error().code, 29, r.error().text);
        auto plain = unseal(sealed.value());
        if (!plain)
            return plain.error();
        image = std::move(plain.value());
        m_nonce = nonceOf(sealed.value());
    } else {
        // A new file gets its salt once; every later save writes the same one.
        randombytes_buf(m_salt, saltBytes);
        if (auto r = deriveKey(m_key, password, m_salt); !r)
            return fileError(r.error().code, 29, r.error().text);
    }
    m_passwordHash = passwordCheck(password, m_key);

    // A shared memory database vanishes with its last connection, so this one stays open as long
    // as the object. It must exist before install(), which copies into it.
    if (sqlite3_open_v2(m_uri.constData(), &m_keeper,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK)
        return fileError(RuntimeError::DriverError, 29, QString::fromUtf8(sqlite3_errmsg(m_keeper)));
    sqlite3_busy_timeout(m_keeper, 10000);
    if (!image.isEmpty())
        if (auto r = install(image); !r)
            return r;

    // A connection without the write hooks: the lock is held here already.
    auto db = Database::openUri(m_uri, m_path, m_self.lock());
    if (!db)
        return db.error();
    const int before = db.value()->schemaVersion();
    if (auto r = db.value()->applySchema(QFileInfo(m_path).fileName()); !r)
        return r;
    // Only a new file or a changed schema version is written; otherwise opening leaves the file as
    // it was, and m_nonce still matches it.
    if (!exists || db.value()->schemaVersion() != before)
        return writeFile();
    return {};
}

Result<QByteArray> ProtectedFile::unseal(const QByteArray &sealed) const
{
    if (!sealedHeaderOk(sealed))
        return fileError(RuntimeError::FileCorrupt, 26, u"not an encrypted data file"_s);
    const auto *bytes = reinterpret_cast<const unsigned char *>(sealed.constData());
    const size_t sealedBytes = size_t(sealed.size()) - headerBytes;
    QByteArray image(qsizetype(sealedBytes - crypto_aead_xchacha20poly1305_ietf_ABYTES), '\0');
    unsigned long long plainBytes = 0;
    // The tag covers the image and, as additional data, magic and salt. A wrong key and a changed
    // byte fail in the same way, so one message has to name both.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(image.data()), &plainBytes,
                                                   nullptr, bytes + headerBytes, sealedBytes, bytes,
                                                   sizeof magic + saltBytes, bytes + sizeof magic + saltBytes, m_key)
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
    return image;
}

Result<void> ProtectedFile::install(QByteArray &image)
{
    // The image becomes a private database, copied into the shared one.
    sqlite3 *loader = nullptr;
    // Deserializing straight into m_keeper would detach it from the shared database, and the other
    // connections would not see the new image. A private loader takes it and the backup copies it
    // across.
    sqlite3_open_v2(":memory:", &loader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(image.size())));
    if (!buffer) {
        sqlite3_close_v2(loader);
        sodium_memzero(image.data(), size_t(image.size()));
        return fileError(RuntimeError::NotEnoughMemory, 29, u"no memory for the image"_s);
    }
    std::memcpy(buffer, image.constData(), size_t(image.size()));
    // SQLite's buffer now holds the content, so the caller's copy is wiped at once and is only
    // zeros after this call.
    sodium_memzero(image.data(), size_t(image.size()));
    // With FREEONCLOSE SQLite owns the buffer from here on, even when the call fails, so it is not
    // freed here.
    int rc = sqlite3_deserialize(loader, "main", buffer, image.size(), image.size(),
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc == SQLITE_OK) {
        // A damaged image shows itself on the first read, before it replaces
        // anything.
        rc = sqlite3_exec(loader, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(loader);
            return fileError(RuntimeError::FileCorrupt, 26, QString::fromUtf8(sqlite3_errstr(rc)));
        }
        sqlite3_backup *backup = sqlite3_backup_init(m_keeper, "main", loader, "main");
        // -1 copies all pages in one step. Success is then SQLITE_DONE, which is turned into
        // SQLITE_OK below for the common error test.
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
    return {};
}

Result<void> ProtectedFile::refresh()
{
    // The header names the version written (its nonce is new at every
    // save): when it is the one this image came from, the rest need not be
    // read.
    if (!m_nonce.isEmpty()) {
        auto head = m_lock->readStart(qint64(headerBytes));
        if (!head)
            return head.error();
        // Any difference, a short header included, falls through to the full read, which tells a
        // newer save from a damaged or replaced file.
        if (head.value().size() == qsizetype(headerBytes)
            && std::memcmp(head.value().constData(), magic, sizeof magic) == 0
            && std::memcmp(head.value().constData() + sizeof magic, m_salt, saltBytes) == 0
            && nonceOf(head.value()) == m_nonce)
            return {};
    }
    auto sealed = m_lock->readAll();
    if (!sealed)
        return sealed.error();
    // A file removed (or emptied) since: our image is all there is, and the
    // save puts it back.
    if (sealed.value().isEmpty())
        return {};
    if (!sealedHeaderOk(sealed.value()))
        return fileError(RuntimeError::FileCorrupt, 26, u"not an encrypted data file"_s);
    // m_key belongs to m_salt, so a file with another salt cannot be decrypted with it. Testing
    // this first gives a clearer error than a failed decryption.
    if (std::memcmp(sealed.value().constData() + sizeof magic, m_salt, saltBytes) != 0)
        return fileError(RuntimeError::FileCorrupt, 26, u"the file was replaced by one under another key"_s);
    const QByteArray nonce = nonceOf(sealed.value());
    if (nonce == m_nonce)
        return {};
    auto image = unseal(sealed.value());
    if (!image)
        return image.error();
    if (auto r = install(image.value()); !r)
        return r;
    // Set only once the image is installed; after a failure the old nonce stays, and the next
    // write tries the reload again.
    m_nonce = nonce;
    return {};
}

Result<void> ProtectedFile::beginWrite(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    if (!m_writeMutex.tryLock(timeoutMs))
        return fileError(RuntimeError::FileLocked, 27, u"another write of this program holds the file"_s);
    // Both waits share one time-out: of 10000 ms, 3000 spent on the mutex leave 7000 for the file
    // lock.
    const int left = std::max(0, timeoutMs - int(waited.elapsed()));
    if (auto r = m_lock->lock(left); !r) {
        m_writeMutex.unlock();
        Error e = r.error();
        e.messageNo = 27;
        return e;
    }
    // Loaded before the change is made, so the change builds on the latest stored image. On
    // failure both locks are released, so endWrite() must not follow a failed beginWrite().
    if (auto r = refresh(); !r) {
        m_lock->unlock();
        m_writeMutex.unlock();
        return r;
    }
    return {};
}

void ProtectedFile::endWrite()
{
    // Released in reverse order: a thread that gets the mutex next does not find the file still
    // locked by this one.
    m_lock->unlock();
    m_writeMutex.unlock();
}

Result<std::shared_ptr<Database>> ProtectedFile::connection()
{
    auto self = m_self.lock();
    auto db = Database::openUri(m_uri, m_path, self);
    if (!db)
        return db;
    // The commit hook holds the object weakly; if it is gone, the hook reports success and writes
    // nothing.
    std::weak_ptr<ProtectedFile> weak = self;
    db.value()->setCommitHook([weak]() -> Result<void> {
        if (auto file = weak.lock())
            return file->writeFile();
        return {};
    });
    // The hooks run on the connection's own thread, while the connection
    // holds the object alive.
    ProtectedFile *file = self.get();
    db.value()->setWriteHooks([file](int timeoutMs) { return file->beginWrite(timeoutMs); },
                              [file]() { file->endWrite(); });
    return db;
}

Result<void> ProtectedFile::save()
{
    if (auto r = beginWrite(10000); !r)
        return r;
    auto r = writeFile();
    endWrite();
    return r;
}

Result<void> ProtectedFile::writeFile()
{
    QMutexLocker lock(&m_mutex);
    sqlite3_int64 size = 0;
    // Without flags this returns a separate copy of the database, which has to be wiped and freed
    // below.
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
    // The salt from load() is kept: a new one would need a new key, and other processes would
    // refuse the file in refresh().
    std::memcpy(out + sizeof magic, m_salt, saltBytes);
    // A nonce must not repeat under one key, so each save draws a new one. It also tells other
    // processes that the file has changed.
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
        // The image now holds a change the file does not: load the file
        // again, so that what is shown is what is stored.
        m_nonce.clear();
        // With m_nonce empty the file is read in full. Otherwise its old header would still match
        // and the unsaved change would stay in memory.
        refresh();
        return fileError(RuntimeError::AccessDenied, 27, why).arg(u"ErrorText"_s, why);
    }
    // Recorded after the file is in place, so the next refresh() recognises our own save and skips
    // the reload.
    m_nonce = nonceOf(sealed);
    return {};
}
