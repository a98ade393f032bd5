#include "app/appfolders.h"

#include "app/backends.h"
#include "schedule/holidayfiles.h"
#include "store/inifile.h"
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

QStringList programEntries()
{
    return { QStringLiteral("Pro_mdbs"), SettingsFileName.toString(), instanceLockFileName(),
        HolidayFolderName.toString() };
}

bool prepareDataFolder(const AppFolders &folders)
{
    const QDir data(folders.data);
    const bool made = data.mkpath(QStringLiteral("Pro_mdbs"));
    // What an earlier version or another umask left readable to others is the user's alone from
    // now on. A portable folder is also the program's: there only the program's own files are.
    if (QFileInfo::exists(folders.data))
        tightenFolder(folders.data, folders.data == folders.resources ? programEntries() : QStringList());
    if (!made)
        return false;
    const QString copy = data.filePath(BackupRelativePath.toString());
    if (QFileInfo::exists(copy))
        return true;
    if (!QFile::copy(QDir(folders.resources).filePath(BackupRelativePath.toString()), copy))
        return false;
    // An installed file is read-only and readable by all; the user's copy is the user's to
    // replace, and the store made from it keeps its permissions.
    return QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace velmora
