// The notification backend against python3-dbusmock's notification daemon on a bus of the test's
// own: what Notify carries for servers with and without buttons, which actions come back, closing
// at every stage, and a session without a server. Nothing here reaches the desktop's own buses.

#include "platform/linux/freedesktopnotifier.h"
#include "support/dbusmock.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

const QString DesktopEntry = u"velmora-test"_s;
const QStringList WithButtons { u"body"_s, u"body-markup"_s, u"actions"_s };

DesktopNotification reminder()
{
    return { u"交周报"_s, u"2024-03-05 08:30:00\n<b>A & B</b>"_s,
        { { u"acknowledge"_s, u"签收"_s }, { u"snooze-10"_s, u"10分钟后提醒"_s } } };
}

// The server's id of the newest notification (the template counts them from 1).

} // namespace

class TestFreedesktopNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void notifyCarries_data();
    void notifyCarries();
    void actionsComeBackForTheirOwnNotification();
    void dismissalIsReported();
    void closeTakesItDown_data();
    void closeTakesItDown();
    void endingNotifierTakesDownWhatItShows();
    void withoutServerNothingIsShownUntilOneStarts();
    void withoutBusNothingIsTried();

private:
    void setCapabilities(const QStringList &capabilities);
    uint lastServerId();
    // The notification's Notify has been answered and its answer has reached the notifier.
    void waitUntilShown(const FreedesktopNotifier &notifier, const std::optional<quint32> &id);
    void emitServerSignal(const QString &signal, const QString &signature, const QVariantList &arguments);

    PrivateBus m_bus;
    PrivateBus m_bare;
    std::unique_ptr<DBusMock> m_mock;
};

void TestFreedesktopNotifier::initTestCase()
{
    if (const QString missing = dbusMockMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QString error = m_bus.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_bare.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_mock = std::make_unique<DBusMock>(NotificationServerName, NotificationServerPath);
    error = startNotificationServer(*m_mock, m_bus.address(), WithButtons);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestFreedesktopNotifier::init()
{
    setCapabilities(WithButtons);
    QVERIFY(m_mock->clearCalls());
}

void TestFreedesktopNotifier::setCapabilities(const QStringList &capabilities)
{
    QStringList quoted;
    for (const QString &capability : capabilities)
        quoted.append(u'\'' + capability + u'\'');
    const QString code = u"ret = ["_s + quoted.join(u", ") + u']';
    const QDBusMessage reply
        = m_mock->call(u"AddMethod"_s, { NotificationServerInterface, u"GetCapabilities"_s, QString(), u"as"_s, code });
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}

uint TestFreedesktopNotifier::lastServerId()
{
    const QDBusMessage reply = m_mock->bus().call(QDBusMessage::createMethodCall(
        NotificationServerName, NotificationServerPath, NotificationServerInterface, NotificationLastIdMethod));
    return reply.arguments().value(0).toUInt();
}

void TestFreedesktopNotifier::waitUntilShown(const FreedesktopNotifier &notifier, const std::optional<quint32> &id)
{
    QVERIFY(id);
    // The server's answer has reached the notifier: it knows the server's id from now on.
    QTRY_VERIFY(notifier.shownOnServer(*id));
}

void TestFreedesktopNotifier::emitServerSignal(
    const QString &signal, const QString &signature, const QVariantList &arguments)
{
    QVERIFY(m_mock->emitSignal(NotificationServerInterface, signal, signature, arguments));
}

void TestFreedesktopNotifier::notifyCarries_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("server with buttons and markup")
        << WithButtons << u"2024-03-05 08:30:00\n&lt;b&gt;A &amp; B&lt;/b&gt;"_s
        << QStringList { u"acknowledge"_s, u"签收"_s, u"snooze-10"_s, u"10分钟后提醒"_s };
    QTest::newRow("server without buttons")
        << QStringList { u"body"_s } << u"2024-03-05 08:30:00\n<b>A & B</b>"_s << QStringList {};
}

void TestFreedesktopNotifier::notifyCarries()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    QFETCH(QStringList, actions);

    setCapabilities(capabilities);
    FreedesktopNotifier notifier(m_mock->bus());
    QVERIFY(notifier.notify(reminder()));
    QTRY_COMPARE(m_mock->loggedCalls(u"Notify"_s).size(), 1);

    const QVariantList call = m_mock->loggedCalls(u"Notify"_s).constFirst();
    QCOMPARE(call.size(), 8);
    QCOMPARE(call[0].toString(), u"Velmora"_s); // app_name
    QCOMPARE(call[1].toUInt(), 0u); // replaces_id: a new notification
    QCOMPARE(call[2].toString(), DesktopEntry); // app_icon: the installed icon's name
    QCOMPARE(call[3].toString(), u"交周报"_s);
    QCOMPARE(call[4].toString(), body);
    QCOMPARE(call[5].toStringList(), actions);
    const QVariantMap hints = qdbus_cast<QVariantMap>(call[6]);
    QCOMPARE(hints.keys(), (QStringList { u"desktop-entry"_s, u"resident"_s, u"urgency"_s }));
    QCOMPARE(hints[u"urgency"_s].metaType(), QMetaType::fromType<uchar>()); // a byte, as the protocol wants
    QCOMPARE(hints[u"urgency"_s].value<uchar>(), uchar(2)); // critical
    QCOMPARE(hints[u"resident"_s], QVariant(true));
    QCOMPARE(hints[u"desktop-entry"_s].toString(), DesktopEntry);
    QCOMPARE(call[7].toInt(), 0); // expire_timeout: never
}

void TestFreedesktopNotifier::actionsComeBackForTheirOwnNotification()
{
    FreedesktopNotifier notifier(m_mock->bus());
    QSignalSpy invoked(&notifier, &DesktopNotifier::actionInvoked);
    const auto first = notifier.notify(reminder());
    waitUntilShown(notifier, first);
    const uint firstOnServer = lastServerId();
    const auto second = notifier.notify(reminder());
    waitUntilShown(notifier, second);
    const uint secondOnServer = lastServerId();
    QVERIFY(first && second && *first != *second);

    emitServerSignal(u"ActionInvoked"_s, u"us"_s, { secondOnServer, u"snooze-10"_s });
    // A key the notification never offered, and a notification of another program.
    emitServerSignal(u"ActionInvoked"_s, u"us"_s, { firstOnServer, u"shutdown"_s });
    emitServerSignal(u"ActionInvoked"_s, u"us"_s, { secondOnServer + 100, u"acknowledge"_s });
    emitServerSignal(u"ActionInvoked"_s, u"us"_s, { firstOnServer, u"acknowledge"_s });

    // Signals arrive in order: once the last is in, the ones before it were dealt with.
    QTRY_COMPARE(invoked.size(), 2);
    QCOMPARE(invoked[0], (QVariantList { *second, u"snooze-10"_s }));
    QCOMPARE(invoked[1], (QVariantList { *first, u"acknowledge"_s }));
}

void TestFreedesktopNotifier::dismissalIsReported()
{
    FreedesktopNotifier notifier(m_mock->bus());
    QSignalSpy closed(&notifier, &DesktopNotifier::closed);
    QSignalSpy invoked(&notifier, &DesktopNotifier::actionInvoked);
    const auto id = notifier.notify(reminder());
    waitUntilShown(notifier, id);
    const uint onServer = lastServerId();

    emitServerSignal(u"NotificationClosed"_s, u"uu"_s, { onServer, 2u }); // dismissed by the user
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(closed[0], QVariantList { *id });
    // Forgotten: a late button of it is not reported, and closing it asks the server nothing.
    emitServerSignal(u"ActionInvoked"_s, u"us"_s, { onServer, u"acknowledge"_s });
    notifier.close(*id);
    QTest::qWait(100);
    QVERIFY(invoked.isEmpty());
    QVERIFY(m_mock->loggedCalls(u"CloseNotification"_s).isEmpty());
}

enum class CloseAt { BeforeServerKnown, BeforeServerAnswers, OnceShown };
Q_DECLARE_METATYPE(CloseAt)

void TestFreedesktopNotifier::closeTakesItDown_data()
{
    QTest::addColumn<CloseAt>("when");

    QTest::newRow("before the capabilities are in") << CloseAt::BeforeServerKnown;
    QTest::newRow("before Notify is answered") << CloseAt::BeforeServerAnswers;
    QTest::newRow("once shown") << CloseAt::OnceShown;
}

void TestFreedesktopNotifier::closeTakesItDown()
{
    QFETCH(CloseAt, when);

    FreedesktopNotifier notifier(m_mock->bus());
    QSignalSpy closed(&notifier, &DesktopNotifier::closed);
    const auto id = notifier.notify(reminder());
    QVERIFY(id);
    if (when == CloseAt::BeforeServerAnswers)
        QTRY_COMPARE(m_mock->loggedCalls(u"Notify"_s).size(), 1); // no event since: its reply waits
    else if (when == CloseAt::OnceShown)
        waitUntilShown(notifier, id);
    notifier.close(*id);

    if (when == CloseAt::BeforeServerKnown) {
        // Never sent at all.
        QTest::qWait(200);
        QVERIFY(m_mock->loggedCalls(u"Notify"_s).isEmpty());
        QVERIFY(m_mock->loggedCalls(u"CloseNotification"_s).isEmpty());
    } else {
        QTRY_COMPARE(m_mock->loggedCalls(u"CloseNotification"_s).size(), 1);
        QCOMPARE(m_mock->loggedCalls(u"CloseNotification"_s).constFirst(), QVariantList { lastServerId() });
    }
    // Closed by the program: nothing to report back to it.
    QVERIFY(closed.isEmpty());
}

void TestFreedesktopNotifier::endingNotifierTakesDownWhatItShows()
{
    {
        FreedesktopNotifier notifier(m_mock->bus());
        const auto id = notifier.notify(reminder());
        waitUntilShown(notifier, id);
    }
    QTRY_COMPARE(m_mock->loggedCalls(u"CloseNotification"_s).size(), 1);
    QCOMPARE(m_mock->loggedCalls(u"CloseNotification"_s).constFirst(), QVariantList { lastServerId() });
}

void TestFreedesktopNotifier::withoutServerNothingIsShownUntilOneStarts()
{
    const QString connectionName = u"velmora-test-bare"_s;
    {
        QDBusConnection bare = QDBusConnection::connectToBus(m_bare.address(), connectionName);
        QVERIFY(bare.isConnected());
        FreedesktopNotifier notifier(bare);
        QSignalSpy closed(&notifier, &DesktopNotifier::closed);
        const auto id = notifier.notify(reminder());
        QVERIFY(id);
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed[0], QVariantList { *id });

        // A server that starts after the program (as at login) is found at the next notification.
        DBusMock late(NotificationServerName, NotificationServerPath);
        const QString error = late.start(m_bare.address(), u"notification_daemon"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(notifier.notify(reminder()));
        QTRY_COMPARE(late.loggedCalls(u"Notify"_s).size(), 1);
        QCOMPARE(late.loggedCalls(u"Notify"_s).constFirst().value(3).toString(), u"交周报"_s);
        QCOMPARE(closed.size(), 1);
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

void TestFreedesktopNotifier::withoutBusNothingIsTried()
{
    const QString connectionName = u"velmora-test-unreachable"_s;
    {
        QTemporaryDir dir;
        const QDBusConnection gone
            = QDBusConnection::connectToBus(u"unix:path="_s + dir.filePath(u"no-bus"_s), connectionName);
        QVERIFY(!gone.isConnected());
        FreedesktopNotifier notifier(gone);
        QSignalSpy closed(&notifier, &DesktopNotifier::closed);
        QVERIFY(!notifier.notify(reminder()));
        notifier.close(1);
        QTest::qWait(50);
        QVERIFY(closed.isEmpty());
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

int main(int argc, char **argv)
{
    // Whatever a mistake below may do, the desktop's own buses are out of reach.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-session-bus");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-system-bus");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Velmora"_s);
    QGuiApplication::setDesktopFileName(DesktopEntry);
    TestFreedesktopNotifier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_freedesktopnotifier.moc"
