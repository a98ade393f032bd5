#include "platform/environmentsecret.h"

#include <QHash>
#include <QMutex>

#include <cstdlib>
#include <cstring>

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
    std::optional<QByteArray> value;
    // Called before any other thread runs, so the environment is read directly.
    if (char *text = std::getenv(name)) {
        value = QByteArray(text);
        // Unsetting only drops the pointer: the text stays where the kernel put it, and
        // /proc/<pid>/environ reads it from there. Blanked in place, it is gone from there too.
        std::memset(text, 0, std::strlen(text));
    }
    secrets.values.insert(name, value);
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
