#pragma once

#include <memory>

#include <QByteArray>
#include <QMutex>
#include <QString>

#include "platform/database.h"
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

    ~ProtectedFile();
    ProtectedFile(const ProtectedFile &) = delete;
    ProtectedFile &operator=(const ProtectedFile &) = delete;

    const QString &path() const { return m_path; }
    // The calling thread's connection to the decrypted database. Its commits
    // write the file.
    Result<std::shared_ptr<Database>> connection();
    // Encrypts the current image and writes the file whole.
    Result<void> save();

private:
    ProtectedFile() = default;
    Result<void> load(const QString &password);
    Error fileError(int code, int messageNo, const QString &detail) const;

    QString m_path;
    QByteArray m_uri;
    unsigned char m_salt[16] = {};
    unsigned char *m_key = nullptr;          // sodium_malloc'd, 32 bytes
    QByteArray m_passwordHash;               // to check later opens, never the password
    sqlite3 *m_keeper = nullptr;             // keeps the memory database alive
    QMutex m_mutex;
    std::weak_ptr<ProtectedFile> m_self;

    friend class ProtectedFileRegistry;
};
