#pragma once

// A D-Bus daemon of the test's own and python3-dbusmock templates on it, for the backends that talk
// to desktop services. Nothing here reaches the machine's own buses.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <sys/prctl.h>

namespace velmora::test {

// Where dbusmock's notification_daemon template serves.
inline const QString NotificationServerName = QStringLiteral("org.freedesktop.Notifications");
inline const QString NotificationServerPath = QStringLiteral("/org/freedesktop/Notifications");
inline const QString NotificationServerInterface = QStringLiteral("org.freedesktop.Notifications");

// Debian's python, which sees python3-dbusmock; the one first on PATH may not.
inline QString debianPython()
{
    return QStringLiteral("/usr/bin/python3");
}

// Why the mocks cannot run here, or an empty string when they can.
inline QString dbusMockMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon is not installed");
    if (!QFileInfo(debianPython()).isExecutable())
        return QStringLiteral("/usr/bin/python3 is not installed");
    if (QProcess::execute(debianPython(), { QStringLiteral("-c"), QStringLiteral("import dbusmock") }) != 0)
        return QStringLiteral("python3-dbusmock is not installed for /usr/bin/python3");
    return {};
}

// Children die with the test, so that a crash leaves no daemon or mock behind.
inline void startBoundToTest(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, arguments);
}

inline void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// A session dbus-daemon that only this test knows of. It activates no services, so a name nobody
// has claimed stays unowned, as on a desktop without that service.
class PrivateBus {
public:
    ~PrivateBus() { stopProcess(m_daemon); }

    // The error, or an empty string once the bus listens.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir="
            + m_dir.path().toUtf8()
            + "</listen><auth>EXTERNAL</auth>"
              "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow "
              "own=\"*\"/></policy>"
              "</busconfig>\n");
        file.close();
        startBoundToTest(m_daemon, QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address") });
        while (!m_daemon.canReadLine()) {
            if (!m_daemon.waitForReadyRead(5000))
                return QStringLiteral("dbus-daemon printed no address: ")
                    + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        }
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        return {};
    }

    [[nodiscard]] QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// One dbusmock template on a bus, driven through its org.freedesktop.DBus.Mock interface.
class DBusMock {
public:
    DBusMock(QString name, QString path)
        : m_name(std::move(name))
        , m_path(std::move(path))
    {
    }
    ~DBusMock()
    {
        QDBusConnection::disconnectFromBus(m_connectionName);
        stopProcess(m_process);
    }
    DBusMock(const DBusMock &) = delete;
    DBusMock &operator=(const DBusMock &) = delete;

    // Starts the template on the bus at `address` and waits until it owns its name. The error, or
    // an empty string.
    QString start(const QString &address, const QString &templateName, const QString &parameters = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both addresses point at the private bus: the mock cannot end up anywhere else.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        m_process.setProcessEnvironment(env);
        QStringList arguments { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
            QStringLiteral("--template"), templateName };
        if (!parameters.isEmpty())
            arguments << QStringLiteral("--parameters") << parameters;
        startBoundToTest(m_process, debianPython(), arguments);
        if (!m_process.waitForStarted())
            return m_process.errorString();

        m_bus = QDBusConnection::connectToBus(address, m_connectionName);
        if (!m_bus.isConnected())
            return m_bus.lastError().message();
        QElapsedTimer waited;
        waited.start();
        while (!m_bus.interface()->isServiceRegistered(m_name).value()) {
            if (m_process.state() == QProcess::NotRunning || waited.hasExpired(10000))
                return QStringLiteral("the mock did not claim its name: ")
                    + QString::fromLocal8Bit(m_process.readAllStandardError());
            QTest::qWait(20);
        }
        return {};
    }

    // The test's own connection to the mock's bus.
    [[nodiscard]] QDBusConnection bus() const { return m_bus; }

    QDBusMessage call(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(m_name, m_path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
        message.setArguments(arguments);
        return m_bus.call(message);
    }

    // The arguments of each call the mock has logged for `method`, oldest first.
    QList<QVariantList> loggedCalls(const QString &method)
    {
        const QDBusMessage reply = call(QStringLiteral("GetMethodCalls"), { method });
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        QList<QVariantList> calls;
        const QDBusArgument log = reply.arguments().at(0).value<QDBusArgument>();
        log.beginArray();
        while (!log.atEnd()) {
            quint64 stamp = 0;
            QVariantList arguments;
            log.beginStructure();
            log >> stamp >> arguments;
            log.endStructure();
            calls.append(arguments);
        }
        log.endArray();
        return calls;
    }

    // True when the mock took the request.
    bool emitSignal(const QString &interface, const QString &signal, const QString &signature, const QVariantList &args)
    {
        return call(QStringLiteral("EmitSignal"), { interface, signal, signature, args }).type()
            == QDBusMessage::ReplyMessage;
    }

    bool clearCalls() { return call(QStringLiteral("ClearCalls"), {}).type() == QDBusMessage::ReplyMessage; }

private:
    QString m_name;
    QString m_path;
    // Qt's handle for the test's connection, apart for every mock.
    QString m_connectionName = QStringLiteral("velmora-test-mock-%1").arg(quintptr(this));
    QProcess m_process;
    QDBusConnection m_bus { m_connectionName };
};

// Added to the notification server: the id it handed out last, for the tests to close or answer.
inline const QString NotificationLastIdMethod = QStringLiteral("LastNotificationId");

// dbusmock's notification server on the bus at `address`, offering `capabilities`. The error, or an
// empty string.
inline QString startNotificationServer(DBusMock &server, const QString &address, const QStringList &capabilities)
{
    QString error = server.start(address, QStringLiteral("notification_daemon"),
        QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities.join(u' ')));
    if (!error.isEmpty())
        return error;
    const QDBusMessage added = server.call(QStringLiteral("AddMethod"),
        { NotificationServerInterface, NotificationLastIdMethod, QString(), QStringLiteral("u"),
            QStringLiteral("ret = self.next_id - 1") });
    return added.type() == QDBusMessage::ReplyMessage ? QString() : added.errorMessage();
}

} // namespace velmora::test
