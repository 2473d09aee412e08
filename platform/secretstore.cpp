/*
 * Reads, writes and deletes secrets in the system keyring through asynchronous QKeychain jobs.
 * Each operation creates a job for the store's service name, sets its key and passes it to runJob,
 * which starts it and returns at once. When the job finishes, its error is turned into an Outcome
 * and handed to the caller's Done callback, so results arrive there and not as a return value.
 */
#include "platform/secretstore.h"

#include <qt6keychain/keychain.h>

using namespace Qt::Literals::StringLiterals;

namespace {

SecretStore::Outcome outcomeOf(const QKeychain::Job &job)
{
    SecretStore::Outcome out;
    // The raw keychain code is kept beside the status, because classify() folds several codes into
    // one.
    out.code = int(job.error());
    out.status = SecretStore::classify(out.code);
    if (out.code != QKeychain::NoError)
        out.detail = job.errorString();
    return out;
}

// Runs a job and hands its outcome to `done` once it finished; the job
// deletes itself afterwards.
void runJob(QKeychain::Job *job, SecretStore *owner, std::function<void(QKeychain::Job &)> finish)
{
    job->setAutoDelete(true);
    // Never the plain-text settings file when the keyring is missing.
    job->setInsecureFallback(false);
    // The owner is the connection's context: if the store is destroyed first, the callback is
    // dropped and never runs. Connecting comes before start() so that the finish cannot be missed.
    QObject::connect(job, &QKeychain::Job::finished, owner, [finish = std::move(finish)](QKeychain::Job *j) {
        finish(*j);
    });
    job->start();
}

} // namespace

SecretStore::SecretStore(QString service, QObject *parent) : QObject(parent), m_service(std::move(service)) {}

SecretStore::Status SecretStore::classify(int keychainError)
{
    // Codes are grouped by what the user can be told: a refused access and an absent backend both
    // count as Locked, while OtherError counts as NoKeyring. A code not listed here becomes
    // Failed.
    switch (keychainError) {
    case QKeychain::NoError:
        return Status::Ok;
    case QKeychain::EntryNotFound:
        return Status::NotFound;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
        return Status::Locked;
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        return Status::NoKeyring;
    default:
        return Status::Failed;
    }
}

QString SecretStore::statusText(Status status)
{
    switch (status) {
    case Status::Ok:
        return {};
    case Status::NotFound:
        return u"В системном хранилище паролей нет сохранённого ключа."_s;
    case Status::Locked:
        return u"Системное хранилище паролей заблокировано или не дало доступа."_s;
    case Status::NoKeyring:
        return u"Системное хранилище паролей недоступно."_s;
    case Status::Failed:
        // Leaves the switch for the general text below, which also serves a value outside the
        // enum.
        break;
    }
    return u"Не удалось обратиться к системному хранилищу паролей."_s;
}

void SecretStore::read(const QString &key, Done done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    runJob(job, this, [done = std::move(done)](QKeychain::Job &j) {
        Outcome out = outcomeOf(j);
        // The secret is filled in only on success and otherwise keeps its default. The cast holds
        // because this callback is attached only to the ReadPasswordJob created above.
        if (out.ok())
            out.secret = static_cast<QKeychain::ReadPasswordJob &>(j).textData();
        done(out);
    });
}

void SecretStore::write(const QString &key, const QString &secret, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    runJob(job, this, [done = std::move(done)](QKeychain::Job &j) { done(outcomeOf(j)); });
}

void SecretStore::remove(const QString &key, Done done)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    runJob(job, this, [done = std::move(done)](QKeychain::Job &j) { done(outcomeOf(j)); });
}
