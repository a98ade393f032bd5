#include "app/config.h"

#include "app/backends.h"
#include "platform/environmentsecret.h"
#include "store/taskstore.h"
#include "sync/syncsettings.h"

namespace velmora {

void startPrivately()
{
    keepRunPrivate();
    takeEnvironmentSecret(DatabasePasswordVariable);
    takeEnvironmentSecret(CalDavPasswordVariable);
}

DatabasePassword databasePassword()
{
    if (const std::optional<QByteArray> password = environmentSecret(DatabasePasswordVariable))
        return { *password, true };
    return { DefaultDatabasePassword.toUtf8(), false };
}

} // namespace velmora
