#pragma once

// A desktop of one test executable's own: an X server (Xvfb) on a free display, a window manager
// (openbox), a private D-Bus session bus and, when asked, the AT-SPI accessibility bus on it. The
// executable's main() starts the desktop and runs the tests again as its child inside it, so that
// their QApplication is made for that desktop (xcb) whatever ctest set, and so that the desktop is
// taken down and its folder removed however the tests end, a crash included.
//
//   int main(int argc, char **argv)
//   {
//       return velmora::test::runOnTestDesktop<TestSomething>(argc, argv, { .accessibility = true });
//   }
//
// The tests see whether the desktop is there through testDesktopState() (skip or fail in
// initTestCase).

#include "support/dbusmock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace velmora::test {

// How long a step on the desktop may take on a loaded machine; only a fault waits this long.
inline constexpr int DesktopPatienceMs = 20000;

} // namespace velmora::test

// QTRY_VERIFY and QTRY_COMPARE with that patience, but without QTRY's second wait after a failure
// (three times the timeout in all), which every step a run before its feature is done would pay.
#define DESKTOP_TRY_VERIFY(expr)                                                                                       \
    QVERIFY2(QTest::qWaitFor([&] { return bool(expr); }, velmora::test::DesktopPatienceMs), #expr)
#define DESKTOP_TRY_COMPARE(actual, expected)                                                                          \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, velmora::test::DesktopPatienceMs);               \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)

namespace velmora::test {

struct DesktopOptions {
    // The AT-SPI bus, and Qt's accessibility bridge always on.
    bool accessibility = false;
};

// How the parent tells the tests about their desktop: "ready", "missing:<why>" or "failed:<why>".
inline constexpr char DesktopStateVariable[] = "VELMORA_TEST_DESKTOP";

struct DesktopState {
    // A program the desktop needs is not installed: the tests skip.
    QString missing;
    // It is installed but did not start: the tests fail.
    QString error;
};

inline DesktopState testDesktopState()
{
    const QString state = qEnvironmentVariable(DesktopStateVariable);
    if (state.startsWith(u"missing:"))
        return { state.mid(8), {} };
    if (state.startsWith(u"failed:"))
        return { {}, state.mid(7) };
    if (state != u"ready")
        return { {}, QStringLiteral("the tests were not started by runOnTestDesktop") };
    return {};
}

// Debian's AT-SPI bus launcher; it starts the accessibility bus, whose registry starts on demand.
inline QString atspiBusLauncher()
{
    for (const char *path : { "/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher" }) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    }
    return {};
}

// Waits for `done` in short steps, for at most `timeoutMs`. Only for the parent, which has no
// windows and no event loop of its own to keep running.
template<class Done> bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.hasExpired(timeoutMs))
            return false;
        QThread::msleep(20);
    }
    return true;
}

class TestDesktop {
public:
    explicit TestDesktop(DesktopOptions options)
        : m_options(options)
    {
    }
    ~TestDesktop() { stop(); }
    TestDesktop(const TestDesktop &) = delete;
    TestDesktop &operator=(const TestDesktop &) = delete;

    // The program that is not installed, or an empty string.
    [[nodiscard]] QString missing() const
    {
        for (const char *program : { "Xvfb", "openbox", "dbus-daemon" }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
        }
        if (m_options.accessibility && atspiBusLauncher().isEmpty())
            return QStringLiteral("at-spi2-core (at-spi-bus-launcher) is not installed");
        return {};
    }

    // The error, or an empty string once everything runs.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // Private folders: nothing reaches the user's settings or the machine's runtime folder.
        for (const char *name : { "runtime", "config", "cache", "tmp" }) {
            if (!QDir(m_dir.path()).mkdir(QString::fromLatin1(name)))
                return QStringLiteral("cannot make the desktop's folders");
        }
        (void)QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QString error = startX();
        if (error.isEmpty())
            error = m_bus.emplace().start();
        if (error.isEmpty())
            error = startWindowManager();
        if (error.isEmpty() && m_options.accessibility)
            error = startAccessibilityBus();
        return error;
    }

    // What the desktop's programs, and the tests, run with.
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Nothing of the desktop the tests were started from may be reached.
        for (const char *name : { "WAYLAND_DISPLAY", "SESSION_MANAGER", "AT_SPI_BUS_ADDRESS",
                 "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_IM_MODULE", "XMODIFIERS" })
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        // The X server asks for no cookie; none of the user's, for a display of the same number, is sent.
        env.insert(QStringLiteral("XAUTHORITY"), m_dir.filePath(QStringLiteral("no-xauthority")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        // The tests' own temporary folders go too, even when the tests crash.
        env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (m_bus)
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
        // Qt and the readers find the accessibility bus through the session bus. Not through
        // AT_SPI_BUS_ADDRESS: Qt 6.4 then connects before its bridge listens, and stays off.
        if (m_options.accessibility)
            env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

    // In the reverse order of the start. Safe to call twice.
    void stop()
    {
        stopProcess(m_accessibilityBus);
        stopProcess(m_windowManager);
        m_bus.reset();
        stopProcess(m_x);
    }

private:
    QString startX()
    {
        // Xvfb picks a free display itself and prints its number. No auto-repeat: a key press that
        // a loaded machine holds down a little longer must not become several.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        m_x.setProcessEnvironment(env);
        startBoundToTest(m_x, QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-r") });
        while (!m_x.canReadLine()) {
            if (!m_x.waitForReadyRead(30000))
                return QStringLiteral("Xvfb printed no display: ") + QString::fromLocal8Bit(m_x.readAllStandardError());
        }
        m_display = u':' + QString::fromLatin1(m_x.readLine().trimmed());
        return {};
    }

    QString startWindowManager()
    {
        // Openbox runs its start-up command once it manages the screen.
        const QString ready = m_dir.filePath(QStringLiteral("wm-ready"));
        m_windowManager.setProcessEnvironment(environment());
        startBoundToTest(m_windowManager, QStandardPaths::findExecutable(QStringLiteral("openbox")),
            { QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch '%1'").arg(ready) });
        const bool started = waitUntil(
            [&] { return QFileInfo::exists(ready) || m_windowManager.state() == QProcess::NotRunning; }, 30000);
        if (!started || !QFileInfo::exists(ready))
            return QStringLiteral("openbox did not start: ")
                + QString::fromLocal8Bit(m_windowManager.readAllStandardError());
        return {};
    }

    QString startAccessibilityBus()
    {
        m_accessibilityBus.setProcessEnvironment(environment());
        m_accessibilityBus.setProcessChannelMode(QProcess::MergedChannels);
        startBoundToTest(m_accessibilityBus, atspiBusLauncher(), { QStringLiteral("--launch-immediately") });
        // Ready once it hands out the accessibility bus's address on the session bus.
        const QString connectionName = QStringLiteral("velmora-test-desktop");
        QString error;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(m_bus->address(), connectionName);
            const bool ready = waitUntil(
                [&] {
                    if (m_accessibilityBus.state() == QProcess::NotRunning)
                        return true;
                    if (!bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value())
                        return false;
                    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
                        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
                    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                        m_accessibilityAddress = reply.arguments().constFirst().toString();
                    return !m_accessibilityAddress.isEmpty();
                },
                30000);
            if (!ready || m_accessibilityAddress.isEmpty())
                error = QStringLiteral("the AT-SPI bus did not start: ")
                    + QString::fromLocal8Bit(m_accessibilityBus.readAll());
        }
        QDBusConnection::disconnectFromBus(connectionName);
        if (!error.isEmpty())
            return error;

        // The registry starts when first asked. An application that registers while it is still
        // starting is lost to every reader, so it is asked (and started) before any application.
        const QString registryConnection = QStringLiteral("velmora-test-registry");
        {
            QDBusConnection accessibility = QDBusConnection::connectToBus(m_accessibilityAddress, registryConnection);
            QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                QStringLiteral("/org/a11y/atspi/accessible/root"), QStringLiteral("org.a11y.atspi.Accessible"),
                QStringLiteral("GetChildren"));
            const QDBusMessage reply = accessibility.call(ask, QDBus::Block, 30000);
            if (reply.type() != QDBusMessage::ReplyMessage)
                error = QStringLiteral("the AT-SPI registry did not start: ") + reply.errorMessage();
        }
        QDBusConnection::disconnectFromBus(registryConnection);
        return error;
    }

    DesktopOptions m_options;
    QTemporaryDir m_dir;
    QProcess m_x;
    std::optional<PrivateBus> m_bus;
    QProcess m_windowManager;
    QProcess m_accessibilityBus;
    QString m_display;
    QString m_accessibilityAddress;
};

// Ends what is left of the desktop's processes: the ones their parents left behind (the AT-SPI
// registry, started by its bus) come to this process, which asked for them (a subreaper).
inline void endLeftChildren()
{
    const auto children = [] {
        QList<pid_t> pids;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid …"; the name may hold spaces and brackets.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == ::getpid())
                pids.append(pid);
        }
        return pids;
    };
    const QList<pid_t> left = children();
    for (const pid_t pid : left)
        ::kill(pid, SIGTERM);
    for (const pid_t pid : left) {
        if (!waitUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) != 0; }, 3000)) {
            ::kill(pid, SIGKILL);
            (void)::waitpid(pid, nullptr, 0);
        }
    }
}

// The tests' process while it runs, for a stop asked of the parent (Ctrl+C, a timeout's SIGTERM)
// to reach the tests: they end, and the parent takes the desktop down as after any end.
inline volatile sig_atomic_t s_testsPid = 0;

inline void passStopToTests(int signal)
{
    if (s_testsPid > 0)
        ::kill(s_testsPid, signal);
}

// The whole main() of a test executable that runs on a desktop of its own.
template<class TestObject> int runOnTestDesktop(int argc, char **argv, DesktopOptions options)
{
    if (qEnvironmentVariableIsSet(DesktopStateVariable)) {
        QApplication app(argc, argv);
        TestObject tests;
        return QTest::qExec(&tests, argc, argv);
    }

    // Whatever the desktop's programs leave behind comes here, to be ended below.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int status = 1;
    {
        QCoreApplication app(argc, argv);
        TestDesktop desktop(options);
        QString state = QStringLiteral("ready");
        if (const QString missing = desktop.missing(); !missing.isEmpty())
            state = u"missing:" + missing;
        else if (const QString error = desktop.start(); !error.isEmpty())
            state = u"failed:" + error;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (state == u"ready")
            env = desktop.environment();
        else
            // Only to say why nothing runs.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QString::fromLatin1(DesktopStateVariable), state);

        QProcess tests;
        tests.setProcessChannelMode(QProcess::ForwardedChannels);
        tests.setProcessEnvironment(env);
        startBoundToTest(tests, QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        const bool started = tests.waitForStarted();
        if (started) {
            s_testsPid = sig_atomic_t(tests.processId());
            for (const int signal : { SIGINT, SIGTERM, SIGHUP })
                ::signal(signal, passStopToTests);
            // Output that cannot be written (a closed pipe) must not end this process before its clean-up.
            ::signal(SIGPIPE, SIG_IGN);
        }
        if (started && tests.waitForFinished(-1) && tests.exitStatus() == QProcess::NormalExit)
            status = tests.exitCode();
        else
            std::fprintf(stderr, "The tests ended abnormally: %s\n", qPrintable(tests.errorString()));
        desktop.stop();
    }
    endLeftChildren();
    return status;
}

} // namespace velmora::test
