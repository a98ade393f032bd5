// Whether a tray is there, against a StatusNotifierWatcher the test itself serves on a private bus:
// its host coming and going, the watcher coming and going, and the older kind of tray.

#include "platform/linux/statusnotifierwatch.h"
#include "support/dbusmock.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace velmora;

namespace {

const QString WatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

// The part of a StatusNotifierWatcher the program asks about.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)

public:
    [[nodiscard]] bool isHostRegistered() const { return hostRegistered; }
    std::atomic<bool> hostRegistered = false;

Q_SIGNALS:
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();
};

// The desktop's side: its own connection to the bus, and a thread of its own that answers while
// the program waits for the answer.
struct Desktop {
    explicit Desktop(const QString &address)
        : bus(QDBusConnection::connectToBus(address, QStringLiteral("desktop")))
    {
    }
    ~Desktop()
    {
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    // Registered before the move to the thread: QtDBus hangs a child on the object, which a
    // registration from another thread could not parent, and which then leaked.
    bool serve(bool withHost)
    {
        watcher.hostRegistered = withHost;
        const bool served = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties)
            && bus.registerService(WatcherName);
        watcher.moveToThread(&thread);
        thread.start();
        return served;
    }

    // In the watcher's thread: QtDBus relays only the signals an object emits in its own thread.
    void setHost(bool there)
    {
        QMetaObject::invokeMethod(
            &watcher,
            [this, there] {
                watcher.hostRegistered = there;
                if (there)
                    Q_EMIT watcher.StatusNotifierHostRegistered();
                else
                    Q_EMIT watcher.StatusNotifierHostUnregistered();
            },
            Qt::BlockingQueuedConnection);
    }

    QDBusConnection bus;
    QThread thread;
    Watcher watcher;
};

} // namespace

class TestStatusNotifierWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noWatcherNoTray();
    void hostThereAtStart();
    void watcherAndHostComeAndGo();

private:
    std::unique_ptr<test::PrivateBus> m_privateBus;
    QDBusConnection programBus() { return QDBusConnection::connectToBus(m_privateBus->address(), u"program"_qs); }
};

void TestStatusNotifierWatch::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("dbus-daemon is not installed");
    m_privateBus = std::make_unique<test::PrivateBus>();
    const QString error = m_privateBus->start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestStatusNotifierWatch::cleanup()
{
    QDBusConnection::disconnectFromBus(u"program"_qs);
    m_privateBus.reset();
}

void TestStatusNotifierWatch::noWatcherNoTray()
{
    StatusNotifierWatch none(programBus());
    QVERIFY(!none.available());
    // A tray of the older kind counts as well.
    StatusNotifierWatch older(programBus(), [] { return true; });
    QVERIFY(older.available());
}

void TestStatusNotifierWatch::hostThereAtStart()
{
    Desktop desktop(m_privateBus->address());
    QVERIFY(desktop.serve(true));
    // Known at once: the hidden start is decided right after.
    StatusNotifierWatch watch(programBus());
    QVERIFY(watch.available());
}

void TestStatusNotifierWatch::watcherAndHostComeAndGo()
{
    StatusNotifierWatch watch(programBus());
    QSignalSpy changed(&watch, &TrayAvailability::changed);
    QVERIFY(!watch.available());

    // A watcher without a host is no tray yet.
    Desktop desktop(m_privateBus->address());
    QVERIFY(desktop.serve(false));
    QTest::qWait(200);
    QVERIFY(!watch.available());

    desktop.setHost(true);
    QTRY_VERIFY(watch.available());
    QCOMPARE(changed.size(), 1);

    desktop.setHost(false);
    QTRY_VERIFY(!watch.available());
    QCOMPARE(changed.size(), 2);

    // The panel restarts: host back, then the whole watcher gone.
    desktop.setHost(true);
    QTRY_VERIFY(watch.available());
    QVERIFY(desktop.bus.unregisterService(WatcherName));
    QTRY_VERIFY(!watch.available());
}

QTEST_GUILESS_MAIN(TestStatusNotifierWatch)
#include "tst_statusnotifierwatch.moc"
