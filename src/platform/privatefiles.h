#pragma once

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QString>

namespace velmora {

// What the program keeps in its data folder is its user's alone: the owner's permissions, and
// nothing for group or world. The program sets its umask to match; these hold also where a file
// keeps the permissions of the one it replaces (QSaveFile) or of the one it copies (QFile::copy).

[[nodiscard]] inline QFileDevice::Permissions ownerOnly(QFileDevice::Permissions permissions)
{
    return permissions
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Makes the folder with its missing parents, and keeps others out of the folder itself.
[[nodiscard]] inline bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    (void)QFile::setPermissions(path, ownerOnly(QFile::permissions(path)));
    return true;
}

} // namespace velmora
