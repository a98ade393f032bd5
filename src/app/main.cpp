#include "app/appfolders.h"
#include "app/backends.h"
#include "app/calendarfiles.h"
#include "app/commandline.h"
#include "app/config.h"
#include "app/language.h"
#include "app/synccommand.h"
#include "app/velmoraapp.h"
#include "shell/version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <cstdio>
#include <optional>

namespace {

// The commands that need no display, lock or window; nullopt when the arguments ask for the
// window program.
std::optional<int> runWithoutWindow(int argc, char **argv)
{
    // Calendar files are read and written without a display, and without a running instance's
    // windows: no QApplication, no lock, no window.
    if (velmora::isCalendarFileCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        return velmora::runCalendarFileCommand(arguments).value_or(2);
    }
    // One sync, the same way: no display, no lock.
    if (velmora::isSyncCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        return velmora::runSyncCommand(arguments).value_or(2);
    }
    // --help, --version and options nobody knows: printed without a display, a lock or the data
    // folder, before Qt would look for a screen.
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments += QString::fromLocal8Bit(argv[i]);
        if (const velmora::Launch launch = velmora::readLaunch(arguments);
            launch.kind != velmora::Launch::Kind::Window) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
            return velmora::runPrintingLaunch(launch);
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // Before anything is read, made or started: the passwords leave the environment, files are
    // made for the user alone, and the process cannot be dumped or traced.
    velmora::startPrivately();
    // Still before any other thread runs: it may set TZ.
    const QString zoneFile = velmora::pinRunZone();
    if (const std::optional<int> code = runWithoutWindow(argc, argv))
        return *code;
    // The seconds clock repaints the same few pixels every second. Through shared memory, Qt first
    // waits for the X server to have read the last ones: a round trip that wakes two threads each
    // second. Plain requests need no answer. For this process only: the programs it starts get
    // the environment as it came, and one who set the variable keeps it.
    const bool sharedMemoryChosen = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!sharedMemoryChosen)
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    if (!sharedMemoryChosen)
        qunsetenv("QT_XCB_NO_MITSHM");
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(velmora::VersionText.toString());
    // Wayland and the notification server match the windows to the installed desktop entry.
    QApplication::setDesktopFileName(velmora::ApplicationId.toString());
    // The program lives in the tray: hiding the main window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/skin/app_icon.svg")));

    const velmora::AppFolders folders = velmora::appFolders();
    // A folder that cannot be made is told by the lock, a missing store by the store's opening.
    (void)velmora::prepareDataFolder(folders);
    // Before any window or message box: VELMORA_LANG or the settings file may ask for English.
    const velmora::UiTranslators translators(velmora::chosenLanguage(folders.data));
    const std::unique_ptr<velmora::Backends> backends = velmora::Backends::desktop(folders, zoneFile);
    velmora::VelmoraApp velmoraApp(backends->services(folders, velmora::databasePassword()));

    // Logout, a service manager's stop and Ctrl+C end the run as Exit does, from the first
    // question of the start on.
    if (!backends->onTermination(&velmoraApp, [&velmoraApp] { velmoraApp.endRun(); }))
        std::fprintf(stderr, "velmora: termination signals cannot be caught; they will end the program abruptly\n");
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &velmoraApp, &velmora::VelmoraApp::endRun);
    QObject::connect(&velmoraApp, &velmora::VelmoraApp::ended, &app, &QApplication::quit, Qt::QueuedConnection);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    switch (velmoraApp.start(arguments)) {
    case velmora::VelmoraApp::Start::Running:
        break;
    case velmora::VelmoraApp::Start::HandedToRunning:
        return 0;
    default:
        // A start that ended because the session did (a question closed by SIGTERM) failed nothing.
        return velmoraApp.hasEnded() ? 0 : 1;
    }
    // Ended while the start waited for an answer: the quit it asked for came before the loop.
    if (velmoraApp.hasEnded())
        return 0;
    return QApplication::exec();
}
