#include "platform/linux/keychainsecretstore.h"

#include <qt6keychain/keychain.h>

#include <utility>

namespace velmora {

namespace {

SecretResult resultOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError: {
        const auto *read = qobject_cast<const QKeychain::ReadPasswordJob *>(&job);
        return { SecretStatus::Ok, read ? read->textData() : QString(), {} };
    }
    case QKeychain::EntryNotFound:
        return { SecretStatus::NotFound, {}, {} };
    default:
        return { SecretStatus::Failed, {}, job.errorString() };
    }
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
{
}

void KeychainSecretStore::read(const QString &key, Done done)
{
    run(new QKeychain::ReadPasswordJob(m_service), key, std::move(done));
}

void KeychainSecretStore::write(const QString &key, const QString &secret, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setTextData(secret);
    run(job, key, std::move(done));
}

void KeychainSecretStore::remove(const QString &key, Done done)
{
    run(new QKeychain::DeletePasswordJob(m_service), key, std::move(done));
}

void KeychainSecretStore::run(QKeychain::Job *job, const QString &key, Done done)
{
    job->setKey(key);
    // A password in a plain settings file is what the store is there to avoid.
    job->setInsecureFallback(false);
    // The job deletes itself once it has reported. It has no parent: the keyring library still
    // holds it until its answer comes, so it must outlive a store destroyed before then; the
    // connection to this store goes with the store, and `done` with it.
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this,
        [done = std::move(done)](QKeychain::Job *finished) { done(resultOf(*finished)); });
    job->start();
}

} // namespace velmora
