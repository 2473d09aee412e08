#pragma once

#include <functional>

#include <QObject>
#include <QString>

// Secrets (service keys, mail passwords) in the system keyring through
// QtKeychain, never in settings files, logs or message texts. Every call is
// asynchronous: it returns at once and its callback runs later on the thread
// that owns the store (the GUI thread), which needs a running event loop.
//
// The keyring's own error numbers are classified so that a caller can tell
// the user what to do: no keyring at all (7, and 6), a locked keyring or one
// that refused access (4, 5 and 3), no such secret (1), any other failure.
class SecretStore final : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        Ok,
        NotFound,   // no secret under that key (or one the keyring would not read)
        Locked,     // locked, or access denied
        NoKeyring,  // no keyring service at all
        Failed,     // anything else
    };

    struct Outcome
    {
        Status status = Status::Failed;
        int code = 0;          // QtKeychain's error number, 0 on success
        QString secret;        // read: the secret; empty otherwise
        QString detail;        // the keyring's own description, for the user
        bool ok() const { return status == Status::Ok; }
    };
    using Done = std::function<void(const Outcome &)>;

    // `service` groups the program's secrets in the keyring.
    explicit SecretStore(QString service = QStringLiteral("Mervo"), QObject *parent = nullptr);

    void read(const QString &key, Done done);
    void write(const QString &key, const QString &secret, Done done);
    void remove(const QString &key, Done done);

    const QString &service() const { return m_service; }

    // The status of a QtKeychain error number.
    static Status classify(int keychainError);
    // What the user is told for a status (empty for Ok).
    static QString statusText(Status status);

private:
    QString m_service;
};
