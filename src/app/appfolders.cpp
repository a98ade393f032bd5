#include "app/appfolders.h"

#include "store/taskstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

AppFolders resolveAppFolders(
    const QString &programDir, bool programDirWritable, const QString &home, const QString &userDataDir)
{
    const QDir program(programDir);
    const bool portable = QFileInfo(program.filePath(QStringLiteral("Pro_mdbs"))).isDir();
    const QString resources = portable ? program.absolutePath()
                                       : QDir::cleanPath(program.absoluteFilePath(InstalledResourcesPath.toString()));
    if (!home.isEmpty())
        return { QDir(home).absolutePath(), resources };
    if (portable && programDirWritable)
        return { program.absolutePath(), resources };
    return { QDir(userDataDir).absolutePath(), resources };
}

AppFolders appFolders()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString userData = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                 .filePath(UserDataFolderName.toString());
    return resolveAppFolders(
        programDir, QFileInfo(programDir).isWritable(), qEnvironmentVariable("VELMORA_HOME"), userData);
}

bool prepareDataFolder(const AppFolders &folders)
{
    const QDir data(folders.data);
    if (!data.mkpath(QStringLiteral("Pro_mdbs")))
        return false;
    const QString copy = data.filePath(BackupRelativePath.toString());
    if (QFileInfo::exists(copy))
        return true;
    if (!QFile::copy(QDir(folders.resources).filePath(BackupRelativePath.toString()), copy))
        return false;
    // An installed file may be read-only; the user's copy is the user's to replace.
    return QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
}

} // namespace velmora
