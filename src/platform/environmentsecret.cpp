#include "platform/environmentsecret.h"

#include <QHash>
#include <QMutex>

namespace velmora {

namespace {

struct TakenSecrets {
    QMutex mutex;
    QHash<QByteArray, std::optional<QByteArray>> values;
};

TakenSecrets &taken()
{
    static TakenSecrets secrets;
    return secrets;
}

} // namespace

void takeEnvironmentSecret(const char *name)
{
    TakenSecrets &secrets = taken();
    const QMutexLocker locker(&secrets.mutex);
    if (secrets.values.contains(name))
        return;
    secrets.values.insert(
        name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::optional<QByteArray>());
    qunsetenv(name);
}

std::optional<QByteArray> environmentSecret(const char *name)
{
    TakenSecrets &secrets = taken();
    const QMutexLocker locker(&secrets.mutex);
    if (const auto found = secrets.values.constFind(name); found != secrets.values.cend())
        return *found;
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

} // namespace velmora
