#include "remind/mediasoundplayer.h"
#include "remind/poweraction.h"
#include "shell/autostart.h"
#include "shell/config.h"
#include "shell/desktopfileopener.h"
#include "shell/messageboxprompter.h"
#include "shell/singleinstance.h"
#include "shell/updatecheck.h"
#include "shell/velmoraapp.h"
#include "store/clock.h"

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
    const std::unique_ptr<velmora::PowerAction> powerAction = velmora::makePowerAction();
    const auto soundPlayers = [] { return std::unique_ptr<velmora::SoundPlayer>(new velmora::MediaSoundPlayer); };
    velmora::VelmoraApp velmoraApp({ clock, prompter, instanceLock, fileOpener, *powerAction, autostart, urlOpener,
        soundPlayers, appDir, velmora::databasePassword() });

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (velmoraApp.start(arguments) != velmora::VelmoraApp::Start::Running)
        return 1;
    QObject::connect(&velmoraApp, &velmora::VelmoraApp::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}
