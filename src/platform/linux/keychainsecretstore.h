#pragma once

#include "platform/secretstore.h"

#include <QObject>
#include <QString>

namespace QKeychain {
class Job;
}

namespace velmora {

// The desktop's Secret Service (GNOME Keyring, KWallet) through QtKeychain. Entries are kept
// under `service` (the program's id) and the caller's key. Never falls back to a file: a desktop
// without a store fails every call.
class KeychainSecretStore final : public QObject, public SecretStore {
    Q_OBJECT

public:
    explicit KeychainSecretStore(QString service, QObject *parent = nullptr);

    void read(const QString &key, Done done) override;
    void write(const QString &key, const QString &secret, Done done) override;
    void remove(const QString &key, Done done) override;

private:
    // Starts a prepared job; `done` hears how it ended unless this store is gone by then.
    void run(QKeychain::Job *job, const QString &key, Done done);

    QString m_service;
};

} // namespace velmora
