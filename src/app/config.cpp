#include "app/config.h"

#include "store/taskstore.h"

#include <QCoreApplication>
#include <QDir>

namespace velmora {

QString applicationDirectory()
{
    const QString home = qEnvironmentVariable("VELMORA_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QByteArray databasePassword()
{
    if (qEnvironmentVariableIsSet("VELMORA_DB_PASSWORD"))
        return qgetenv("VELMORA_DB_PASSWORD");
    return DefaultDatabasePassword.toUtf8();
}

} // namespace velmora
