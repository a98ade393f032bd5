#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmora {

// The two folders a run works with.
struct AppFolders {
    // What the program writes: the database, the settings file, the lock, the daily copies.
    QString data;
    // What comes with the program and is only read: Sound/ (where a sound stored with
    // "App.Path" is found) and the empty store Pro_mdbs/TavorinMDB.BAK.
    QString resources;

    friend bool operator==(const AppFolders &, const AppFolders &) = default;
};

// An installed program's shipped files, relative to its executable: bin/velmora beside
// share/velmora/, wherever the prefix is.
inline constexpr QStringView InstalledResourcesPath = u"../share/velmora";
// The user's data folder of an installed program, under $XDG_DATA_HOME.
inline constexpr QStringView UserDataFolderName = u"velmora";

// Chooses the folders from what the surroundings say:
// - programDir is the executable's folder. One that holds Pro_mdbs/ (the build tree, an unpacked
//   copy) is a portable program folder and holds the shipped files; any other is an installed
//   program's bin/, whose files are in InstalledResourcesPath.
// - home is VELMORA_HOME (empty when unset): when given, it is the data folder.
// - Otherwise a portable folder that can be written keeps its data beside the program; an
//   installed program, or a portable folder that cannot be written, uses userDataDir.
// Writability is an argument because it cannot be taken away from root in a test; the presence
// of Pro_mdbs/ is looked up, so an installed bin/ that root can write still counts as installed.
[[nodiscard]] AppFolders resolveAppFolders(
    const QString &programDir, bool programDirWritable, const QString &home, const QString &userDataDir);

// This run's folders: the executable's folder, VELMORA_HOME and $XDG_DATA_HOME/velmora.
[[nodiscard]] AppFolders appFolders();

// What the program itself keeps in its data folder, relative to it.
[[nodiscard]] QStringList programEntries();

// Makes the data folder ready for the store: creates it with Pro_mdbs/, takes group and world
// access away from it and from what is in it (only the program's own entries in a portable
// folder), and copies the shipped empty store there when it has none, so that a missing database
// is made from it as in a portable folder. False when the folder cannot be made or the copy
// fails; the start-up then tells why (the lock or the store cannot be written).
[[nodiscard]] bool prepareDataFolder(const AppFolders &folders);

} // namespace velmora
