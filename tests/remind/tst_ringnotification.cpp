// The desktop notifications beside the reminders, through the real notifier on python3-dbusmock's
// notification daemon: what one carries for each kind of reminder, that its buttons leave the task
// exactly as the window's answers do and close the window, that the window's answer takes it down,
// and that the list of many has one notification, updated in place. Nothing here reaches the
// desktop's own buses.

#include "platform/linux/freedesktopnotifier.h"
#include "remind/ui/formringlist.h"
#include "support/dbusmock.h"
#include "support/ringwindow.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

// Reminder windows that notify through `bus`.
struct Program : RingProgram {
    FreedesktopNotifier notifier;

    Program(const WallTime &start, const QDBusConnection &bus)
        : RingProgram(start)
        , notifier(bus)
    {
    }
    // Every window closes before its notifier goes, even after a failed check.
    ~Program() override
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        stopRinging();
    }

    ReminderContext context() override
    {
        return ReminderContext { store, temporary, clock, power, host, {}, QString(), &notifier };
    }

    TaskId addTemporary()
    {
        const TaskId id
            = temporary.append({ u"买菜"_s, QDate(2024, 3, 5), QTime(8, 30), u"带购物袋"_s, QString() }, clock.now());
        [&] { QVERIFY(temporary.setRinging(id, true)); }();
        return id;
    }

    // What the answer leaves of the item, in one line to compare.
    QString state(TaskId id)
    {
        if (id > 0) {
            const TaskRecord row = *store.task(id);
            return u"next %1, mark %2, in use %3"_s.arg(row.TNextDotime).arg(row.TShowstate).arg(row.TuseYN);
        }
        const TempReminder *row = temporary.find(id);
        return u"due %1, done %2, ringing %3"_s.arg(row->due.toString(u"yyyy-MM-dd HH:mm:ss"))
            .arg(row->status == TempStatus::Done)
            .arg(row->ringing);
    }
};

TaskRecord reminder(QStringView type, int way, int countdown = 0)
{
    return ringingTask(type, way, u"2024-03-05 08:30:00"_s, countdown);
}

enum class Kind { Daily, AtStartup, Temporary, Shutdown, Restart };

TaskId addRinging(Program &p, Kind kind)
{
    switch (kind) {
    case Kind::Daily:
        return p.addRinging(reminder(TypeReminder, WayDaily));
    case Kind::AtStartup:
        return p.addRinging(reminder(TypeReminder, WayAtStartup));
    case Kind::Temporary:
        return p.addTemporary();
    case Kind::Shutdown:
        return p.addRinging(reminder(TypeShutdown, WayDaily, 60));
    case Kind::Restart:
        return p.addRinging(reminder(TypeRestart, WayDaily, 60));
    }
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestRingNotification : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void notificationCarriesTheReminder_data();
    void notificationCarriesTheReminder();
    void buttonAnswersAsTheWindow_data();
    void buttonAnswersAsTheWindow();
    void dismissedNotificationLeavesTheWindowWaiting();
    void listHasOneNotificationKeptUpToDate();
    void withoutServerTheWindowRingsAlone();

private:
    uint lastServerId();
    // The window has notified and the server's id has reached the notifier.
    void waitUntilShown();

    PrivateBus m_bus;
    PrivateBus m_bare;
    std::unique_ptr<DBusMock> m_mock;
};

void TestRingNotification::initTestCase()
{
    ignoreRaiseNotes();
    if (const QString missing = dbusMockMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QString error = m_bus.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = m_bare.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_mock = std::make_unique<DBusMock>(NotificationServerName, NotificationServerPath);
    error = startNotificationServer(*m_mock, m_bus.address(), { u"body"_s, u"actions"_s });
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestRingNotification::init()
{
    QVERIFY(m_mock->clearCalls());
}

uint TestRingNotification::lastServerId()
{
    const QDBusMessage reply = m_mock->bus().call(QDBusMessage::createMethodCall(
        NotificationServerName, NotificationServerPath, NotificationServerInterface, NotificationLastIdMethod));
    return reply.arguments().value(0).toUInt();
}

void TestRingNotification::waitUntilShown()
{
    QTRY_COMPARE(m_mock->loggedCalls(u"Notify"_s).size(), 1);
    // The server replied before it answered the test's own later call; give that reply the moment
    // it needs to reach the notifier.
    QTest::qWait(100);
}

void TestRingNotification::notificationCarriesTheReminder_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("notified");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("actions");

    const QStringList both { u"acknowledge"_s, u"签收"_s, u"snooze-10"_s, u"10分钟后提醒"_s };
    const QStringList show { u"default"_s, u"显示"_s };
    QTest::newRow("daily task") << Kind::Daily << true << u"交周报"_s << u"2024-03-05 08:30:00\n第一行第二行"_s << both;
    // Such a task rings only when the program starts; there is nothing to put off.
    QTest::newRow("task at start-up") << Kind::AtStartup << true << u"交周报"_s << u"软件启动时\n第一行第二行"_s
                                      << QStringList { u"acknowledge"_s, u"签收"_s };
    QTest::newRow("temporary reminder") << Kind::Temporary << true << u"买菜"_s << u"2024-03-05 08:30\n带购物袋"_s
                                        << both;
    // Announced, where the window may be hidden (Wayland keeps nothing on top); no button of a
    // notification may end in the power action, so the cancel stays in the window.
    QTest::newRow("shutdown") << Kind::Shutdown << true << u"交周报"_s
                              << u"2024-03-05 08:30:00\n60 秒后关闭计算机。要放弃执行，请到提醒窗口。"_s << show;
    QTest::newRow("restart") << Kind::Restart << true << u"交周报"_s
                             << u"2024-03-05 08:30:00\n60 秒后重启计算机。要放弃执行，请到提醒窗口。"_s << show;
}

void TestRingNotification::notificationCarriesTheReminder()
{
    QFETCH(Kind, kind);
    QFETCH(bool, notified);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    QFETCH(QStringList, actions);

    Program p(at(2024, 3, 5, 8, 30, 10), m_mock->bus());
    QPointer<FormRing> window = p.open(addRinging(p, kind));
    QVERIFY(window);
    if (!notified) {
        QTest::qWait(200);
        QVERIFY(m_mock->loggedCalls(u"Notify"_s).isEmpty());
        return;
    }
    QTRY_COMPARE(m_mock->loggedCalls(u"Notify"_s).size(), 1);
    const QVariantList call = m_mock->loggedCalls(u"Notify"_s).constFirst();
    QCOMPARE(call.value(3).toString(), summary);
    QCOMPARE(call.value(4).toString(), body);
    QCOMPARE(call.value(5).toStringList(), actions);
    const QVariantMap hints = qdbus_cast<QVariantMap>(call.value(6));
    QCOMPARE(hints.value(u"urgency"_s).value<uchar>(), uchar(2));
    QCOMPARE(hints.value(u"resident"_s), QVariant(true));
}

void TestRingNotification::buttonAnswersAsTheWindow_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");

    QTest::newRow("daily task, 签收") << Kind::Daily << u"acknowledge"_s
                                      << u"next 2024-03-06 08:30:00, mark 0, in use 1"_s;
    QTest::newRow("daily task, 10分钟后提醒")
        << Kind::Daily << u"snooze-10"_s << u"next 2024-03-05 08:40:10, mark 0, in use 1"_s;
    QTest::newRow("temporary reminder, 签收")
        << Kind::Temporary << u"acknowledge"_s << u"due 2024-03-05 08:30:00, done 1, ringing 0"_s;
    QTest::newRow("temporary reminder, 10分钟后提醒")
        << Kind::Temporary << u"snooze-10"_s << u"due 2024-03-05 08:40:10, done 0, ringing 0"_s;
}

void TestRingNotification::buttonAnswersAsTheWindow()
{
    QFETCH(Kind, kind);
    QFETCH(QString, key);
    QFETCH(QString, state);

    // Answered in the window: its notification is taken down.
    Program byWindow(at(2024, 3, 5, 8, 30, 10), m_mock->bus());
    const TaskId windowId = addRinging(byWindow, kind);
    QPointer<FormRing> window = byWindow.open(windowId);
    waitUntilShown();
    const uint windowNotification = lastServerId();
    if (key == u"acknowledge")
        click(window, u"CmdLab_3"_s);
    else
        window->findChild<QAction *>(u"Lwait10"_s)->trigger();
    QVERIFY(isClosed(window));
    QTRY_COMPARE(m_mock->loggedCalls(u"CloseNotification"_s).size(), 1);
    QCOMPARE(m_mock->loggedCalls(u"CloseNotification"_s).constFirst(), QVariantList { windowNotification });
    QCOMPARE(byWindow.state(windowId), state);

    // Answered in the notification: the same store, the same list, and the window closes.
    QVERIFY(m_mock->clearCalls());
    Program byNotification(at(2024, 3, 5, 8, 30, 10), m_mock->bus());
    const TaskId notifiedId = addRinging(byNotification, kind);
    QPointer<FormRing> notified = byNotification.open(notifiedId);
    waitUntilShown();
    const uint notification = lastServerId();
    QVERIFY(m_mock->emitSignal(NotificationServerInterface, u"ActionInvoked"_s, u"us"_s, { notification, key }));
    QTRY_VERIFY(isClosed(notified));
    QCOMPARE(byNotification.state(notifiedId), state);
    QCOMPARE(byNotification.host.events, byWindow.host.events);
    QVERIFY(byNotification.power.requests.isEmpty());
    // It is resident: the server keeps it after the button until the program closes it.
    QTRY_COMPARE(m_mock->loggedCalls(u"CloseNotification"_s).size(), 1);
    QCOMPARE(m_mock->loggedCalls(u"CloseNotification"_s).constFirst(), QVariantList { notification });
}

void TestRingNotification::dismissedNotificationLeavesTheWindowWaiting()
{
    Program p(at(2024, 3, 5, 8, 30, 10), m_mock->bus());
    const TaskId id = p.addRinging(reminder(TypeReminder, WayDaily));
    QPointer<FormRing> window = p.open(id);
    waitUntilShown();
    QVERIFY(m_mock->emitSignal(NotificationServerInterface, u"NotificationClosed"_s, u"uu"_s, { lastServerId(), 2u }));
    QTest::qWait(100);
    QVERIFY(window && window->isVisible());
    QCOMPARE(p.store.task(id)->TShowstate, 1);

    click(window, u"CmdLab_3"_s);
    QVERIFY(isClosed(window));
    QCOMPARE(p.state(id), u"next 2024-03-06 08:30:00, mark 0, in use 1"_s);
    QTest::qWait(100);
    QVERIFY(m_mock->loggedCalls(u"CloseNotification"_s).isEmpty());
}

void TestRingNotification::listHasOneNotificationKeptUpToDate()
{
    Program p(at(2024, 3, 5, 10, 0, 10), m_mock->bus());
    QList<TaskId> ids;
    for (const QString &name : { u"晨会"_s, u"打卡"_s, u"喝水"_s, u"交周报"_s, u"健身"_s }) {
        TaskRecord task = reminder(TypeReminder, WayDaily);
        task.Tname = name;
        ids.append(p.addRinging(task));
    }
    // One look finds them all: one notification for the list, none for each.
    p.rings().holdBack();
    for (const TaskId id : std::as_const(ids))
        QVERIFY(p.rings().ring(id));
    p.rings().showHeld();
    QTRY_COMPARE(m_mock->loggedCalls(u"Notify"_s).size(), 1);
    QVariantList call = m_mock->loggedCalls(u"Notify"_s).constFirst();
    QCOMPARE(call.value(1).toUInt(), 0u);
    QCOMPARE(call.value(3).toString(), u"错过的提醒"_s);
    QCOMPARE(call.value(4).toString(), u"5 个提醒等待签收：晨会、打卡、喝水……"_s);
    QCOMPARE(call.value(5).toStringList(), (QStringList { u"default"_s, u"显示"_s }));
    const uint shown = lastServerId();

    // One answered in the list: the same notification says so, in place.
    p.rings().acknowledge(ids[1]);
    QTRY_COMPARE(m_mock->loggedCalls(u"Notify"_s).size(), 2);
    call = m_mock->loggedCalls(u"Notify"_s).constLast();
    QCOMPARE(call.value(1).toUInt(), shown);
    QCOMPARE(call.value(4).toString(), u"4 个提醒等待签收：晨会、喝水、交周报……"_s);
    QVERIFY(m_mock->loggedCalls(u"CloseNotification"_s).isEmpty());

    // Clicked: the list comes forward from behind another window, nothing is answered.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(m_mock->emitSignal(NotificationServerInterface, u"ActionInvoked"_s, u"us"_s, { shown, u"default"_s }));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(p.rings().list()));
    QCOMPARE(p.rings().board().count(), 4);

    // All answered: it goes.
    p.rings().acknowledgeAll();
    QTRY_COMPARE(m_mock->loggedCalls(u"CloseNotification"_s).size(), 1);
    QCOMPARE(m_mock->loggedCalls(u"CloseNotification"_s).constFirst(), QVariantList { shown });
    QCOMPARE(m_mock->loggedCalls(u"Notify"_s).size(), 2);
}

void TestRingNotification::withoutServerTheWindowRingsAlone()
{
    const QString connectionName = u"velmora-test-bare"_s;
    {
        const QDBusConnection bare = QDBusConnection::connectToBus(m_bare.address(), connectionName);
        QVERIFY(bare.isConnected());
        Program p(at(2024, 3, 5, 8, 30, 10), bare);
        const TaskId id = p.addRinging(reminder(TypeReminder, WayDaily));
        QPointer<FormRing> window = p.open(id);
        QVERIFY(window && window->isVisible());
        // The server's absence is learnt, and nothing of it reaches the window.
        QTest::qWait(200);
        QVERIFY(window->isVisible());
        click(window, u"CmdLab_3"_s);
        QVERIFY(isClosed(window));
        QCOMPARE(p.state(id), u"next 2024-03-06 08:30:00, mark 0, in use 1"_s);
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

int main(int argc, char **argv)
{
    // Whatever a mistake below may do, the desktop's own buses are out of reach.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-session-bus");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-system-bus");
    QApplication app(argc, argv);
    TestRingNotification test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ringnotification.moc"
