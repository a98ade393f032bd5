#pragma once

// A real Secret Service for a test: gnome-keyring-daemon with a login keyring of its own, unlocked
// by a known password, on a session bus of the test's own. Nothing reaches the desktop's own bus
// or keyring.

#include "support/dbusmock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace velmora::test {

class TestKeyring {
public:
    ~TestKeyring() { stop(); }

    // Why the keyring cannot run here (QSKIP it), or an empty string when it can.
    [[nodiscard]] static QString missing()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            return QStringLiteral("gnome-keyring-daemon is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return QStringLiteral("dbus-daemon is not installed");
        return {};
    }

    // Starts the bus and the keyring and waits until the keyring serves; the error, or an empty
    // string.
    QString start()
    {
        if (!m_home.isValid())
            return QStringLiteral("no temporary folder");
        if (QString error = m_bus.start(); !error.isEmpty())
            return error;
        // The keyring's files and sockets in the test's folder; the login keyring is made there,
        // unlocked with the password on standard input.
        const QString runtime = m_home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("HOME"), m_home.path());
        m_keyring.setProcessEnvironment(env);
        startBoundToTest(m_keyring, QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")),
            { QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground") });
        if (!m_keyring.waitForStarted())
            return m_keyring.errorString();
        m_keyring.write("keyring-test-password");
        m_keyring.closeWriteChannel();

        const QString watch = QStringLiteral("keyring-watch");
        bool serving = false;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), watch);
            serving = bus.isConnected()
                && QTest::qWaitFor(
                    [&] {
                        return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
                    },
                    10000);
        }
        QDBusConnection::disconnectFromBus(watch);
        if (!serving)
            return QStringLiteral("the keyring did not serve: ")
                + QString::fromLocal8Bit(m_keyring.readAllStandardError());
        return {};
    }

    // Makes this process's session bus the private one, with the keyring picked as on GNOME. Call
    // before anything in the process uses its session bus.
    void useInThisProcess() const
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("DESKTOP_SESSION");
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    }

    // The same for a program the test starts.
    void useIn(QProcessEnvironment &env) const
    {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        env.remove(QStringLiteral("KDE_FULL_SESSION"));
        env.remove(QStringLiteral("DESKTOP_SESSION"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    }

    // The keyring goes away; the bus stays, with nobody serving secrets on it.
    void stop() { stopProcess(m_keyring); }

    [[nodiscard]] QString address() const { return m_bus.address(); }
    [[nodiscard]] QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    PrivateBus m_bus;
    QProcess m_keyring;
};

} // namespace velmora::test
