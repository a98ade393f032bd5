// The logind backends against python3-dbusmock's logind, on a D-Bus daemon of the test's own: sleep
// and resume arrive as signals, restart and shutdown reach logind, and every kind of error reply
// comes back as a refusal. Nothing here may reach the machine's own system bus.

#include "platform/linux/logindpoweraction.h"
#include "platform/linux/logindsleepmonitor.h"
#include "support/dbusmock.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(velmora::PowerKind)

namespace {

const QString LogindName = u"org.freedesktop.login1"_s;
const QString LogindPath = u"/org/freedesktop/login1"_s;
const QString ManagerInterface = u"org.freedesktop.login1.Manager"_s;
const QString RefusalText = u"Access denied by the mock's polkit"_s;

} // namespace

class TestLogind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void prepareForSleep_data();
    void prepareForSleep();
    void sleepSignalOfAnotherSenderIsIgnored();
    void requestReachesLogind_data();
    void requestReachesLogind();
    void errorReplyIsRefusal_data();
    void errorReplyIsRefusal();

private:
    QDBusMessage callMock(const QString &method, const QVariantList &arguments);
    void setPowerMethods(const QString &code);
    void emitPrepareForSleep(bool start);

    test::PrivateBus m_logindBus;
    test::PrivateBus m_bareBus;
    test::DBusMock m_logind { LogindName, LogindPath };
    QTemporaryDir m_dir;
    // Every connection is to a bus of the test's own; the names are only Qt's handles for them.
    QDBusConnection m_bus { u"velmora-test-logind"_s };
    QDBusConnection m_bare { u"velmora-test-bare"_s };
    QDBusConnection m_unreachable { u"velmora-test-unreachable"_s };
};

enum class Bus { RefusingLogind, WithoutLogind, Unreachable };
Q_DECLARE_METATYPE(Bus)

void TestLogind::initTestCase()
{
    if (const QString missing = test::dbusMockMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));

    QString error = m_logindBus.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_bareBus.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_logind.start(m_logindBus.address(), u"logind"_s);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    m_bus = QDBusConnection::connectToBus(m_logindBus.address(), u"velmora-test-logind"_s);
    QVERIFY2(m_bus.isConnected(), qPrintable(m_bus.lastError().message()));
    m_bare = QDBusConnection::connectToBus(m_bareBus.address(), u"velmora-test-bare"_s);
    QVERIFY2(m_bare.isConnected(), qPrintable(m_bare.lastError().message()));
    QVERIFY(m_dir.isValid());
    m_unreachable
        = QDBusConnection::connectToBus(u"unix:path="_s + m_dir.filePath(u"no-bus"_s), u"velmora-test-unreachable"_s);
    QVERIFY(!m_unreachable.isConnected());
}

void TestLogind::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(u"velmora-test-logind"_s);
    QDBusConnection::disconnectFromBus(u"velmora-test-bare"_s);
    QDBusConnection::disconnectFromBus(u"velmora-test-unreachable"_s);
}

QDBusMessage TestLogind::callMock(const QString &method, const QVariantList &arguments)
{
    return m_logind.call(method, arguments);
}

// Replaces the body of PowerOff and Reboot: '' only logs the call, like the template.
void TestLogind::setPowerMethods(const QString &code)
{
    for (const QString &method : { u"PowerOff"_s, u"Reboot"_s }) {
        const QDBusMessage reply = callMock(u"AddMethod"_s, { ManagerInterface, method, u"b"_s, QString(), code });
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    const QDBusMessage reply = callMock(u"ClearCalls"_s, {});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

void TestLogind::emitPrepareForSleep(bool start)
{
    const QDBusMessage reply
        = callMock(u"EmitSignal"_s, { ManagerInterface, u"PrepareForSleep"_s, u"b"_s, QVariantList { start } });
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

void TestLogind::prepareForSleep_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<int>("sleeps");
    QTest::addColumn<int>("resumes");

    QTest::newRow("suspending") << true << 1 << 0;
    QTest::newRow("woken up") << false << 0 << 1;
}

void TestLogind::prepareForSleep()
{
    QFETCH(bool, start);
    QFETCH(int, sleeps);
    QFETCH(int, resumes);

    LogindSleepMonitor monitor(m_bus);
    QSignalSpy aboutToSleep(&monitor, &SleepMonitor::aboutToSleep);
    QSignalSpy resumed(&monitor, &SleepMonitor::resumed);
    emitPrepareForSleep(start);
    QTRY_COMPARE(aboutToSleep.count() + resumed.count(), 1);
    QCOMPARE(aboutToSleep.count(), sleeps);
    QCOMPARE(resumed.count(), resumes);
}

void TestLogind::sleepSignalOfAnotherSenderIsIgnored()
{
    LogindSleepMonitor monitor(m_bus);
    QSignalSpy aboutToSleep(&monitor, &SleepMonitor::aboutToSleep);
    QSignalSpy resumed(&monitor, &SleepMonitor::resumed);
    QDBusMessage impostor = QDBusMessage::createSignal(LogindPath, ManagerInterface, u"PrepareForSleep"_s);
    impostor << true;
    QVERIFY(m_bus.send(impostor));
    // logind's own signal is sent after the impostor's, so it arrives after it too.
    emitPrepareForSleep(false);
    QTRY_COMPARE(resumed.count(), 1);
    QCOMPARE(aboutToSleep.count(), 0);
}

void TestLogind::requestReachesLogind_data()
{
    QTest::addColumn<PowerKind>("kind");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("otherMethod");

    QTest::newRow("shutdown") << PowerKind::Shutdown << u"PowerOff"_s << u"Reboot"_s;
    QTest::newRow("restart") << PowerKind::Restart << u"Reboot"_s << u"PowerOff"_s;
}

void TestLogind::requestReachesLogind()
{
    QFETCH(PowerKind, kind);
    QFETCH(QString, method);
    QFETCH(QString, otherMethod);

    setPowerMethods(QString());
    LogindPowerAction action(m_bus);
    QSignalSpy refused(&action, &PowerAction::refused);
    action.request(kind);
    QTRY_COMPARE(m_logind.loggedCalls(method).size(), 1);
    // The one argument is `interactive`: polkit may ask the user.
    QCOMPARE(m_logind.loggedCalls(method).constFirst(), QVariantList { true });
    QVERIFY(m_logind.loggedCalls(otherMethod).isEmpty());
    // The mock replied before it answered the test's own later call on the same connection; give
    // that reply the moment it needs to reach the action.
    QTest::qWait(100);
    QVERIFY2(refused.isEmpty(), refused.isEmpty() ? "" : qPrintable(refused.constFirst().at(1).toString()));
}

void TestLogind::errorReplyIsRefusal_data()
{
    QTest::addColumn<PowerKind>("kind");
    QTest::addColumn<Bus>("bus");
    // The exact reason where the test chose the error's words, else a part the bus's words hold.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("exact");

    QTest::newRow("shutdown, polkit refuses") << PowerKind::Shutdown << Bus::RefusingLogind << RefusalText << true;
    QTest::newRow("restart, polkit refuses") << PowerKind::Restart << Bus::RefusingLogind << RefusalText << true;
    QTest::newRow("shutdown, no logind") << PowerKind::Shutdown << Bus::WithoutLogind << LogindName << false;
    QTest::newRow("restart, no logind") << PowerKind::Restart << Bus::WithoutLogind << LogindName << false;
    QTest::newRow("shutdown, no bus") << PowerKind::Shutdown << Bus::Unreachable << QString() << false;
    QTest::newRow("restart, no bus") << PowerKind::Restart << Bus::Unreachable << QString() << false;
}

void TestLogind::errorReplyIsRefusal()
{
    QFETCH(PowerKind, kind);
    QFETCH(Bus, bus);
    QFETCH(QString, reason);
    QFETCH(bool, exact);

    if (bus == Bus::RefusingLogind) {
        setPowerMethods(
            u"raise dbus.exceptions.DBusException('%1', name='org.freedesktop.DBus.Error.AccessDenied')"_s.arg(
                QString(RefusalText).replace(u'\'', u"\\'"_s)));
    }
    const QDBusConnection &connection
        = bus == Bus::RefusingLogind ? m_bus : (bus == Bus::WithoutLogind ? m_bare : m_unreachable);
    LogindPowerAction action(connection);
    QSignalSpy refused(&action, &PowerAction::refused);
    action.request(kind);
    // Even a bus that is plainly gone answers later, never inside request().
    QCOMPARE(refused.count(), 0);
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.constFirst().at(0).value<PowerKind>(), kind);
    const QString given = refused.constFirst().at(1).toString();
    QVERIFY(!given.isEmpty());
    if (exact)
        QCOMPARE(given, reason);
    else
        QVERIFY2(given.contains(reason), qPrintable(given));
    if (bus == Bus::RefusingLogind)
        QCOMPARE(m_logind.loggedCalls(kind == PowerKind::Shutdown ? u"PowerOff"_s : u"Reboot"_s).size(), 1);
}

int main(int argc, char **argv)
{
    // Whatever a mistake below may do, the machine's own system bus is out of reach.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-system-bus");
    QCoreApplication app(argc, argv);
    TestLogind test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logind.moc"
