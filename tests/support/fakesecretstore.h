#pragma once

// A secret store in memory that answers from the event loop, as the desktop's does, and fails
// every call while `failing` is set.

#include "platform/secretstore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace velmora::test {

class FakeSecretStore final : public QObject, public SecretStore {
public:
    void read(const QString &key, Done done) override
    {
        ++calls;
        if (!entries.contains(key))
            return answer(std::move(done), { SecretStatus::NotFound, {}, {} });
        answer(std::move(done), { SecretStatus::Ok, entries.value(key), {} });
    }
    void write(const QString &key, const QString &secret, Done done) override
    {
        ++calls;
        if (!failing)
            entries.insert(key, secret);
        answer(std::move(done), { SecretStatus::Ok, {}, {} });
    }
    void remove(const QString &key, Done done) override
    {
        ++calls;
        const bool had = !failing && entries.remove(key) > 0;
        answer(std::move(done), { had ? SecretStatus::Ok : SecretStatus::NotFound, {}, {} });
    }

    QHash<QString, QString> entries;
    bool failing = false;
    int calls = 0;

private:
    void answer(Done done, SecretResult result)
    {
        if (failing)
            result = { SecretStatus::Failed, {}, QStringLiteral("the keyring is locked") };
        QTimer::singleShot(0, this, [done = std::move(done), result] { done(result); });
    }
};

} // namespace velmora::test
