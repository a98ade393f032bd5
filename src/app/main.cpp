#include "app/config.h"
#include "app/velmoraapp.h"
#include "platform/linux/desktopfileopener.h"
#include "platform/linux/desktopurlopener.h"
#include "platform/linux/lockfileinstancelock.h"
#include "platform/linux/logindpoweraction.h"
#include "platform/linux/logindsleepmonitor.h"
#include "platform/linux/mediasoundoutput.h"
#include "platform/linux/systemclock.h"
#include "platform/linux/timerfdclocksetmonitor.h"
#include "platform/linux/xdgautostart.h"
#include "platform/ui/dialogfilechooser.h"
#include "platform/ui/messageboxprompter.h"
#include "shell/version.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(velmora::VersionText.toString());
    // The program lives in the tray: hiding the main window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/app_icon.svg")));

    velmora::SystemClock clock;
    velmora::MessageBoxPrompter prompter;
    const QString appDir = velmora::applicationDirectory();
    velmora::LockFileInstanceLock instanceLock(appDir);
    velmora::DesktopFileOpener fileOpener;
    velmora::XdgAutostart autostart;
    velmora::DesktopUrlOpener urlOpener;
    velmora::DialogFileChooser fileChooser;
    velmora::LogindSleepMonitor sleepMonitor;
    velmora::TimerFdClockSetMonitor clockSetMonitor;
    const std::unique_ptr<velmora::PowerAction> powerAction = velmora::makePowerAction();
    const auto sounds = [] { return std::unique_ptr<velmora::SoundOutput>(new velmora::MediaSoundOutput); };
    velmora::VelmoraApp velmoraApp({ clock, prompter, instanceLock, fileOpener, *powerAction, autostart, urlOpener,
        fileChooser, &sleepMonitor, sounds, appDir, velmora::databasePassword(), &clockSetMonitor });

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (velmoraApp.start(arguments) != velmora::VelmoraApp::Start::Running)
        return 1;
    QObject::connect(&velmoraApp, &velmora::VelmoraApp::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}
