/*
 * Linux form of the run-wide system requests and of the Backends holder. The free functions hand
 * each request to a platform helper. Every Backends holds a Headless part (the clock and the
 * keyring), made by its private constructor; desktop() adds a Desktop part with every
 * window-program backend, built from the data folder and the zone file. services() gives out
 * references and pointers into both parts, so the Backends must outlive the AppServices made from
 * it. onTermination makes the signal watcher on its first call.
 */
#include "app/backends.h"

#include "app/appfolders.h"
#include "app/config.h"
#include "app/velmoraapp.h"
#include "platform/linux/desktopfileopener.h"
#include "platform/linux/desktopurlopener.h"
#include "platform/linux/freedesktopnotifier.h"
#include "platform/linux/keychainsecretstore.h"
#include "platform/linux/localsocketchannel.h"
#include "platform/linux/lockfileinstancelock.h"
#include "platform/linux/logindpoweraction.h"
#include "platform/linux/logindsleepmonitor.h"
#include "platform/linux/mediasoundoutput.h"
#include "platform/linux/processprivacy.h"
#include "platform/linux/statusnotifierwatch.h"
#include "platform/linux/systemclock.h"
#include "platform/linux/terminationsignals.h"
#include "platform/linux/timerfdclocksetmonitor.h"
#include "platform/linux/x11windowcover.h"
#include "platform/linux/xdgautostart.h"
#include "platform/ui/dialogfilechooser.h"
#include "platform/ui/messageboxprompter.h"
#include "shell/version.h"

#include <QSystemTrayIcon>

namespace velmora {

void keepRunPrivate()
{
    keepProcessPrivate();
}

QString pinRunZone()
{
    return pinLocalZone();
}

void tightenFolder(const QString &folder, const QStringList &entries)
{
    tightenDataFolder(folder, entries);
}

QString instanceLockFileName()
{
    return QString::fromLatin1(InstanceLockFileName);
}

// Made for every Backends, headless or desktop; the keyring entries are kept under ApplicationId.
struct Backends::Headless {
    SystemClock clock;
    KeychainSecretStore secretStore { ApplicationId.toString() };
};

struct Backends::Desktop {
    // The instance lock and the instance channel both live in the data folder; the clock-set
    // monitor is given the zone file that pinRunZone returned.
    Desktop(const AppFolders &folders, const QString &zoneFile)
        : instanceLock(folders.data)
        , clockSetMonitor(zoneFile)
        , instanceChannel(folders.data)
    {
    }

    MessageBoxPrompter prompter;
    LockFileInstanceLock instanceLock;
    DesktopFileOpener fileOpener;
    XdgAutostart autostart;
    DesktopUrlOpener urlOpener;
    DialogFileChooser fileChooser;
    LogindSleepMonitor sleepMonitor;
    TimerFdClockSetMonitor clockSetMonitor;
    X11WindowCover windowCover;
    LocalSocketChannel instanceChannel;
    StatusNotifierWatch trayAvailability { QDBusConnection::sessionBus(),
        [] { return QSystemTrayIcon::isSystemTrayAvailable(); } };
    FreedesktopNotifier notifier;
    const std::unique_ptr<PowerAction> powerAction = makePowerAction();
    // Made when the program is there to answer: a signal caught before would be lost.
    std::unique_ptr<TerminationSignals> terminationSignals;
};

// Headless is always made here, so clock() and secretStore() work whichever factory made the
// Backends.
Backends::Backends()
    : m_headless(std::make_unique<Headless>())
{
}

Backends::~Backends() = default;

std::unique_ptr<Backends> Backends::headless()
{
    // The constructor is private, so std::make_unique cannot reach it and new is used.
    return std::unique_ptr<Backends>(new Backends);
}

std::unique_ptr<Backends> Backends::desktop(const AppFolders &folders, const QString &zoneFile)
{
    std::unique_ptr<Backends> made(new Backends);
    // Only this factory sets m_desktop; for a headless() Backends it stays null.
    made->m_desktop = std::make_unique<Desktop>(folders, zoneFile);
    return made;
}

const Clock &Backends::clock() const
{
    return m_headless->clock;
}

SecretStore &Backends::secretStore()
{
    return m_headless->secretStore;
}

AppServices Backends::services(const AppFolders &folders, const DatabasePassword &password)
{
    // Dereferences m_desktop without a check, so calling this on a headless() Backends is
    // undefined.
    Desktop &d = *m_desktop;
    // Each call of this factory makes a new sound output, owned by the caller.
    const auto sounds = [] { return std::unique_ptr<SoundOutput>(new MediaSoundOutput); };
    // The values follow the field order of AppServices; the pointers and references point into
    // this Backends and stay valid only while it lives.
    return { m_headless->clock, d.prompter, d.instanceLock, d.fileOpener, *d.powerAction, d.autostart, d.urlOpener,
        d.fileChooser, &d.sleepMonitor, sounds, folders.data, folders.resources, password.key, &d.clockSetMonitor,
        &d.instanceChannel, &d.trayAvailability, &d.notifier, &m_headless->secretStore, password.fromEnvironment,
        &d.windowCover };
}

bool Backends::onTermination(QObject *context, std::function<void()> handler)
{
    // Made on the first call only; each later call adds one more connection to the same watcher,
    // so every handler given is called on a signal.
    auto &watch = m_desktop->terminationSignals;
    if (!watch)
        watch = std::make_unique<TerminationSignals>();
    QObject::connect(
        watch.get(), &TerminationSignals::received, context, [handler = std::move(handler)] { handler(); });
    // Reports whether the watcher could catch the signals.
    return watch->isWatching();
}

} // namespace velmora
