#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace velmora {

class Clock;
class SecretStore;
struct AppFolders;
struct AppServices;
struct DatabasePassword;

// What the operating system is asked once a run, before anything else; made for each system in
// backends_<os>.cpp, the one place that knows the system's backends.

// Files the run makes are the owner's only, and the process cannot be traced or dumped.
void keepRunPrivate();
// Pins local time to the zone in force now, before any other thread runs; the file it comes
// from, for the clock-set monitor (empty when the zone has no file).
[[nodiscard]] QString pinRunZone();
// Takes group and world access away from the data folder and the entries named in it (all of it
// when none are named).
void tightenFolder(const QString &folder, const QStringList &entries);
// The instance lock's file in the data folder.
[[nodiscard]] QString instanceLockFileName();

// The backends of the platform seams. The commands without a display make only the clock and
// the keyring; the window program makes them the same way and every other backend with them,
// once its QApplication exists.
class Backends {
public:
    [[nodiscard]] static std::unique_ptr<Backends> headless();
    [[nodiscard]] static std::unique_ptr<Backends> desktop(const AppFolders &folders, const QString &zoneFile);
    ~Backends();
    Backends(const Backends &) = delete;
    Backends &operator=(const Backends &) = delete;

    [[nodiscard]] const Clock &clock() const;
    [[nodiscard]] SecretStore &secretStore();
    // The window program's seams; only from desktop().
    [[nodiscard]] AppServices services(const AppFolders &folders, const DatabasePassword &password);
    // Logout, a service manager's stop and Ctrl+C call `handler` in `context`'s thread. False
    // when they cannot be caught: they then end the program abruptly. Only from desktop().
    [[nodiscard]] bool onTermination(QObject *context, std::function<void()> handler);

private:
    struct Headless;
    struct Desktop;
    Backends();

    std::unique_ptr<Headless> m_headless;
    std::unique_ptr<Desktop> m_desktop;
};

} // namespace velmora
