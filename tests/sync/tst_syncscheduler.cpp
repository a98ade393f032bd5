// When the running program syncs: at once when started, once after a burst of the user's edits,
// never for the scan's own writes, and again every while.

#include "platform/clock.h"
#include "store/taskstore.h"
#include "support/radicale.h"
#include "support/testsupport.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"

#include <QTest>
#include <QTimer>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A store and its scheduler, the store's changes told to it as the program does; counts the syncs.
struct Fixture {
    explicit Fixture(const test::Radicale &server)
    {
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
        engine.setAccount(server.calendarUrl(), test::Radicale::User.toString(), test::Radicale::Password.toString());
        store.setChangeListener([this] { scheduler.storeChanged(); });
        QObject::connect(&engine, &SyncEngine::finished, [this](const SyncReport &r) {
            if (!r.ok)
                qWarning("sync failed: %s", qPrintable(r.message));
            ++syncs;
            uploaded += r.uploaded;
        });
    }

    // Settled: no sync running and none counting down long enough to be seen.
    void settle(std::chrono::milliseconds quiet)
    {
        QTest::qWait(int(quiet.count()));
        QVERIFY(QTest::qWaitFor([&] { return !engine.isRunning(); }, 30000));
    }

    test::AppDirFixture dir;
    ManualClock clock { at(2026, 12, 16, 9, 0) };
    TaskStore store { clock };
    SyncEngine engine { store, clock };
    SyncScheduler scheduler { engine, store };
    int syncs = 0;
    int uploaded = 0;
};

} // namespace

class TestSyncScheduler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsSyncOnceAfterTheWait();
    void scanWritesDoNotSync();
    void syncsEveryWhile();
    void cappedSyncIsFollowedSoon();
    void nothingWithoutAnAccount();
};

void TestSyncScheduler::editsSyncOnceAfterTheWait()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Fixture f(server);
    f.scheduler.setIntervals(300ms, 1h);
    f.scheduler.start();
    QVERIFY(QTest::qWaitFor([&] { return f.syncs == 1; }, 30000));

    // A burst of three edits: one sync after the wait, with all of them.
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
        QVERIFY(f.store.insertTask(dailyTask(name, u"2026-12-16 08:00:00"_s)));
    QCOMPARE(f.syncs, 1);
    QVERIFY(QTest::qWaitFor([&] { return f.syncs == 2; }, 30000));
    QCOMPARE(f.uploaded, 3);
    f.settle(800ms);
    QCOMPARE(f.syncs, 2);
}

void TestSyncScheduler::scanWritesDoNotSync()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Fixture f(server);
    const TaskId id = f.store.insertTask(dailyTask(u"a"_s, u"2026-12-16 08:00:00"_s)).value_or(0);
    QVERIFY(id);
    f.scheduler.setIntervals(100ms, 1h);
    f.scheduler.start();
    QVERIFY(QTest::qWaitFor([&] { return f.syncs == 1; }, 30000));
    f.settle(300ms);
    const int before = f.syncs;

    QVERIFY(f.store.markTask(id));
    QVERIFY(f.store.reschedule(id, at(2026, 12, 17, 8, 0)));
    f.settle(500ms);
    QCOMPARE(f.syncs, before);
}

void TestSyncScheduler::syncsEveryWhile()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Fixture f(server);
    f.scheduler.setIntervals(1h, 200ms);
    f.scheduler.start();
    QVERIFY(QTest::qWaitFor([&] { return f.syncs >= 3; }, 30000));
}

void TestSyncScheduler::cappedSyncIsFollowedSoon()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Fixture a(server);
    for (const QString &name : { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s })
        QVERIFY(a.store.insertTask(dailyTask(name, u"2026-12-16 08:00:00"_s)));
    a.engine.start();
    QVERIFY(QTest::qWaitFor([&] { return a.syncs == 1; }, 30000));

    // Two at a time: the rest follows after the short wait, not the regular one.
    Fixture b(server);
    SyncLimits limits;
    limits.maxItemsPerSync = 2;
    b.engine.setLimits(limits);
    b.scheduler.setIntervals(100ms, 1h);
    b.scheduler.start();
    QVERIFY(QTest::qWaitFor([&] { return b.store.allTasksNewestFirst()->size() == 5; }, 30000));
    b.settle(500ms);
    QCOMPARE(b.syncs, 3);
}

void TestSyncScheduler::nothingWithoutAnAccount()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    Fixture f(server);
    f.engine.setAccount(QUrl(), QString(), QString());
    f.scheduler.setIntervals(50ms, 100ms);
    f.scheduler.start();
    QVERIFY(f.store.insertTask(dailyTask(u"a"_s, u"2026-12-16 08:00:00"_s)));
    f.settle(400ms);
    QCOMPARE(f.syncs, 0);
    // Nor does a timer wake the idle program for it.
    for (const QTimer *timer : f.scheduler.findChildren<QTimer *>())
        QVERIFY2(!timer->isActive(), qPrintable(timer->objectName()));
}

QTEST_GUILESS_MAIN(TestSyncScheduler)
#include "tst_syncscheduler.moc"
