#pragma once

#include <memory>

#include <QByteArray>
#include <QMutex>
#include <QString>

#include "platform/database.h"
#include "platform/filelock.h"
#include "platform/result.h"

// An owner-protected data file: the whole database image encrypted under a
// key derived from the owner password (Argon2id, INTERACTIVE cost, once per
// file and process), sealed with XChaCha20-Poly1305. The decrypted image
// lives only in memory, in a process-wide memory database that every thread
// reaches through `connection()`; after each committed write the image is
// encrypted again and written to a temporary file that replaces the file.
//
// One object per file for the whole process: `open` returns the same object
// to every window and thread, so two windows never write two copies.
//
// Other processes write the same file too. Every write transaction on a
// connection of ours first locks the file across processes (FileLock) and,
// when the file changed since this process read or wrote it, loads the new
// image; the change is applied to that image, saved, and the lock released.
// So no process overwrites what another stored. A write whose lock cannot be
// had within its time-out, or whose file was replaced by one under another
// key, is refused (message 27, or 26 for the replaced file).
class ProtectedFile
{
public:
    // The owner of the file at `path` (made absolute), opening it with
    // `password` the first time; later calls get the same object (the
    // password is checked against the one it was opened with). A missing
    // file is created. Errors: a wrong password or damaged file gives message
    // 26 (code 36), an unreadable file message 29.
    static Result<std::shared_ptr<ProtectedFile>> open(const QString &path, const QString &password);
    // Forgets every open protected file (tests; the objects live on while
    // connections hold them).
    static void closeAll();
    // Forgets the file at `path` once its writer is done with it (a file
    // written once and handed on, such as an export), so that its image and
    // lock do not stay for the rest of the run. Connections still open keep
    // the object until they close.
    static void release(const QString &path);

    ~ProtectedFile();
    ProtectedFile(const ProtectedFile &) = delete;
    ProtectedFile &operator=(const ProtectedFile &) = delete;

    const QString &path() const { return m_path; }
    // The calling thread's connection to the decrypted database. Its commits
    // write the file.
    Result<std::shared_ptr<Database>> connection();
    // Encrypts the current image and writes the file whole, under the file's
    // lock (taken here unless a write transaction of this process holds it).
    Result<void> save();

private:
    ProtectedFile() = default;
    Result<void> load(const QString &password);
    Error fileError(int code, int messageNo, const QString &detail) const;
    // The image sealed in `sealed`, checked: salt, key and SQLite header.
    Result<QByteArray> unseal(const QByteArray &sealed) const;
    // Replaces the shared memory database with `image` (wiped afterwards).
    Result<void> install(QByteArray &image);
    // Under the lock: loads the file's image when another process wrote it.
    Result<void> refresh();
    Result<void> writeFile();
    Result<void> beginWrite(int timeoutMs);
    void endWrite();

    QString m_path;
    QByteArray m_uri;
    unsigned char m_salt[16] = {};
    unsigned char *m_key = nullptr;          // sodium_malloc'd, 32 bytes
    QByteArray m_passwordHash;               // to check later opens, never the password
    sqlite3 *m_keeper = nullptr;             // keeps the memory database alive
    QMutex m_mutex;                          // one save at a time
    QMutex m_writeMutex;                     // one write transaction at a time in this process
    std::unique_ptr<FileLock> m_lock;        // the file's lock across processes
    QByteArray m_nonce;                      // of the file our image matches; empty before the first save
    std::weak_ptr<ProtectedFile> m_self;

    friend class ProtectedFileRegistry;
};
