#pragma once

#include <memory>

#include <QString>

#include "platform/result.h"

class QLockFile;
class TableManagers;

// One running copy of the program on a data folder. It holds two lock files
// while it lives: the folder's ("Mervo.lock", taken when no other copy holds
// it) and a lock of its own session ("Sessions/<token>.lock"), whose token
// marks the documents this copy reserves for its inserts (VeskReserve).
//
// At start, and only when it got the folder lock, the session removes the
// documents still marked by sessions that no longer run: inserts whose
// program died with the form open. A reservation of a copy that still runs
// is never touched, whether that copy holds the folder lock or not.
//
// app/main.cpp announces the session once the data folder is known and
// starts it when the frame is on the screen:
//   VeskDataSession::announceProcessSession(DataDictionary::dataFolder());
//   ... after the frame's first paint:
//   VeskDataSession::startProcessSession(DataDictionary::dataFolder());
class VeskDataSession
{
public:
    explicit VeskDataSession(const QString &dataFolder);
    ~VeskDataSession();
    VeskDataSession(const VeskDataSession &) = delete;
    VeskDataSession &operator=(const VeskDataSession &) = delete;

    // Takes the locks. False when not even the session's own lock could be
    // made (a folder that cannot be written).
    bool begin();
    bool hasFolderLock() const;
    const QString &token() const { return m_token; }
    const QString &dataFolder() const { return m_folder; }

    // Removes the documents reserved by sessions that no longer run, with
    // their marks, in one transaction. Does nothing (0) without the folder
    // lock. Returns how many documents went.
    Result<int> removeStaleReservations(TableManagers &tables);

    // The session of this process: begun, cleaned up, and kept until
    // stopProcessSession() or the end of the process. Returns how many stale
    // documents were removed (0 when another copy holds the folder).
    static Result<int> startProcessSession(const QString &dataFolder);
    // Names the folder of the process's session before it is started: a
    // token asked for in the meantime begins the session then (its locks;
    // the clean-up waits for startProcessSession, which keeps that session).
    static void announceProcessSession(const QString &dataFolder);
    static void stopProcessSession();
    // The token of the process's session; empty when none was started.
    static QString processToken();

    // Whether the session `token` of the folder is held by a running program.
    static bool sessionRuns(const QString &dataFolder, const QString &token);

private:
    static QString sessionLockPath(const QString &dataFolder, const QString &token);

    QString m_folder;
    QString m_token;
    std::unique_ptr<QLockFile> m_folderLock;
    std::unique_ptr<QLockFile> m_sessionLock;
    bool m_haveFolder = false;
};
