#include "app/config.h"

#include "store/taskstore.h"

namespace velmora {

QByteArray databasePassword()
{
    if (qEnvironmentVariableIsSet("VELMORA_DB_PASSWORD"))
        return qgetenv("VELMORA_DB_PASSWORD");
    return DefaultDatabasePassword.toUtf8();
}

} // namespace velmora
