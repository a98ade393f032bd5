// How long the scan sleeps, and what wakes it early: changes through the stores, commits other
// programs make to the store's file, a resume, a clock set.

#include "schedule/scanwaker.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using velmora::test::at;

namespace {

ClockReading readingAt(const WallTime &local, qint64 intoSecondMs)
{
    ClockReading r;
    r.local = local;
    r.utcMs = local.toMSecsSinceEpoch() + intoSecondMs;
    return r;
}

// A fresh store and the waker over it, at a set time.
struct Sleeper {
    test::AppDirFixture dir;
    ManualClock clock;
    TaskStore store { clock };
    TempReminderStore temporary;
    ScanWaker waker { store, temporary, clock };
    QSignalSpy looks { &waker, &ScanWaker::lookNow };

    // `before`: tasks in the file before anything listens to it, so that no news of their
    // writing can come late.
    explicit Sleeper(const WallTime &start, const QList<TaskRecord> &before = {})
        : clock(start)
    {
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
        for (const TaskRecord &task : before)
            [&] { QVERIFY(store.insertTask(task)); }();
        store.setChangeListener([this] { waker.changed(); });
        temporary.setChangeListener([this] { waker.changed(); });
        waker.watchFile(dir.databasePath());
    }

    // Started, with its first look done; then asleep.
    void startAsleep()
    {
        waker.start();
        QVERIFY(looks.wait(2000));
        QVERIFY(waker.plannedSleepMs() > 0);
        looks.clear();
    }
};

} // namespace

class TestScanWaker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sleepLength_data();
    void sleepLength();
    void changesThroughTheStoresPlanAgain();
    void commitsOfOtherProgramsWake();
    void resumeAndClockSetLookAtOnce();
    void dueTaskLeftAloneIsNotLookedAtAgainThisMinute();
};

void TestScanWaker::sleepLength_data()
{
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<qint64>("intoSecondMs");
    QTest::addColumn<std::optional<WallTime>>("nextDue");
    QTest::addColumn<qint64>("expectedMs");

    const auto none = std::optional<WallTime>();
    const auto due = [](int h, int m, int s) { return std::optional<WallTime>(at(2024, 3, 5, h, m, s)); };
    // Landing 2 ms past the turn of the second.
    QTest::newRow("nothing due: to the quarter") << at(2024, 3, 5, 10, 0, 20) << 0LL << none << 880'002LL;
    QTest::newRow("nothing due, a fraction into the second") << at(2024, 3, 5, 10, 0, 20) << 250LL << none << 879'752LL;
    QTest::newRow("on a quarter: to the next one") << at(2024, 3, 5, 10, 15, 0) << 0LL << none << 900'002LL;
    QTest::newRow("due in five minutes") << at(2024, 3, 5, 10, 0, 20) << 0LL << due(10, 5, 0) << 280'002LL;
    QTest::newRow("due at a second within its minute: the minute's start")
        << at(2024, 3, 5, 10, 0, 20) << 0LL << due(10, 5, 37) << 280'002LL;
    QTest::newRow("due after the quarter") << at(2024, 3, 5, 10, 0, 20) << 0LL << due(10, 40, 0) << 880'002LL;
    QTest::newRow("due this minute") << at(2024, 3, 5, 10, 0, 20) << 0LL << due(10, 0, 59) << 0LL;
    QTest::newRow("overdue") << at(2024, 3, 5, 10, 0, 20) << 0LL << due(9, 0, 0) << 0LL;
    QTest::newRow("before midnight: midnight") << at(2024, 3, 5, 23, 50, 10) << 0LL << none << 590'002LL;
    // The wall clock jumps from 02:00 to 03:00 that night; the wake at 02:00 lands on 03:00:00.
    QTest::newRow("the night the clocks go forward")
        << at(2027, 3, 28, 1, 59, 30) << 0LL << std::optional<WallTime>(at(2027, 3, 28, 2, 30, 0)) << 30'002LL;
}

void TestScanWaker::sleepLength()
{
    QFETCH(WallTime, now);
    QFETCH(qint64, intoSecondMs);
    QFETCH(std::optional<WallTime>, nextDue);
    QFETCH(qint64, expectedMs);
    QCOMPARE(msUntilNextLook(readingAt(now, intoSecondMs), nextDue), expectedMs);
}

void TestScanWaker::changesThroughTheStoresPlanAgain()
{
    Sleeper s(at(2024, 3, 5, 10, 0, 0));
    s.startAsleep();
    QCOMPARE(s.waker.plannedSleepMs(), 900'002);

    (void)s.store.insertTask(test::dailyTask(QStringLiteral("stored"), QStringLiteral("2024-03-05 10:07:00")));
    QTRY_COMPARE(s.waker.plannedSleepMs(), 420'002);

    TempReminderInput input;
    input.name = QStringLiteral("temporary");
    input.date = QDate(2024, 3, 5);
    input.time = QTime(10, 3);
    (void)s.temporary.append(input, s.clock.now());
    QTRY_COMPARE(s.waker.plannedSleepMs(), 180'002);

    // Due at once: a look, not a sleep.
    input.time = QTime(10, 0);
    (void)s.temporary.modify(s.temporary.reminders().first().id(), input);
    QVERIFY(s.looks.wait(2000));
    QVERIFY(s.waker.plannedSleepMs() > 0);
}

void TestScanWaker::commitsOfOtherProgramsWake()
{
    Sleeper s(at(2024, 3, 5, 12, 0, 10));
    s.startAsleep();

    // Another program's connection to the same file.
    ManualClock otherClock(s.clock.now());
    TaskStore other(otherClock);
    QVERIFY(other.open(s.dir.databasePath(), test::testPassword()));
    (void)other.insertTask(test::dailyTask(QStringLiteral("theirs"), QStringLiteral("2024-03-05 12:00:00")));
    // Due in this minute: looked at as the commit lands, not at the quarter.
    QVERIFY(s.looks.wait(3000));

    s.looks.clear();
    (void)other.insertTask(test::dailyTask(QStringLiteral("later"), QStringLiteral("2024-03-05 12:02:00")));
    QTRY_VERIFY_WITH_TIMEOUT(s.waker.plannedSleepMs() > 0 && s.waker.plannedSleepMs() <= 110'002, 3000);
}

void TestScanWaker::resumeAndClockSetLookAtOnce()
{
    Sleeper s(at(2024, 3, 5, 12, 0, 10));
    s.startAsleep();
    s.waker.lookSoon();
    QVERIFY(s.looks.wait(1000));
    QCOMPARE(s.looks.size(), 1);
}

void TestScanWaker::dueTaskLeftAloneIsNotLookedAtAgainThisMinute()
{
    // Nobody scans here, so the due task stays due after each look, as a task taken in this run
    // whose mark could not be written does.
    Sleeper s(
        at(2024, 3, 5, 12, 0, 10), { test::dailyTask(QStringLiteral("stuck"), QStringLiteral("2024-03-05 12:00:00")) });
    s.waker.start();
    QVERIFY(s.looks.wait(2000));
    QTest::qWait(200);
    QCOMPARE(s.looks.size(), 1);
    QCOMPARE(s.waker.plannedSleepMs(), 50'002);
}

QTEST_GUILESS_MAIN(TestScanWaker)
#include "tst_scanwaker.moc"
