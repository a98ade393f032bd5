// Answers to a reminder in the store: acknowledgement, snooze, and the power countdown.

#include "browse/tasklistlogic.h"
#include "remind/reminderresponse.h"
#include "schedule/statustext.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;

namespace {

// Members are initialised in declaration order, so `clock` gets its start time before `store` is
// built from it.
struct Program {
    test::AppDirFixture dir;
    ManualClock clock;
    TaskStore store { clock };
    TempReminderStore temporary;

    explicit Program(const WallTime &start)
        : clock(start)
    {
        // On failure `QCOMPARE` returns; inside the lambda that return only leaves the lambda, so
        // the failure is recorded without ending the constructor early.
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
    }

    // A ringing task: stored and marked as shown, as the scan leaves it.
    TaskId addRinging(const TaskRecord &task)
    {
        // Dereferences the insert result without a check; every task these tests insert is
        // expected to be stored.
        const TaskId id = *store.insertTask(task);
        // A bare `return` from a failing `QVERIFY` would not compile in a function returning
        // `TaskId`, so it runs in a lambda.
        [&] { QVERIFY(store.markTask(id)); }();
        return id;
    }

    TaskId addTemporary(const QString &name)
    {
        // Every temporary reminder is due 2024-03-05 09:00 with empty text fields. As these tests
        // use them, ids count down: the first appended is -1, the next -2, and so on.
        return temporary.append({ name, QDate(2024, 3, 5), QTime(9, 0), QString(), QString() }, clock.now());
    }
};

// Builds a once-only task starting 2024-03-05. `repeatMinutes` of 0 turns repetition off and still
// writes 1 into the interval field. `stopAt18` turns on a fixed 18:00 stop time.
TaskRecord onceOnly(const QString &time, int repeatMinutes, bool stopAt18, const QString &next)
{
    TaskRecord t = test::dailyTask(u"once"_s, next);
    t.Tway = WayOnce;
    t.Ttime = time;
    t.Tstartdate = u"2024-03-05"_s;
    t.TreDoYN = repeatMinutes > 0 ? 1 : 0;
    t.TreDotime = repeatMinutes > 0 ? repeatMinutes : 1;
    t.TreDoStopYN = stopAt18 ? 1 : 0;
    t.TreDoStoptime = u"18:00"_s;
    return t;
}

} // namespace

Q_DECLARE_METATYPE(velmora::TaskStatus)

class TestReminderResponse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void acknowledgeStoredTask_data();
    void acknowledgeStoredTask();
    void acknowledgeTemporaryReminder();
    void snoozeStoredTask_data();
    void snoozeStoredTask();
    void snoozeTemporaryReminder();
    void rowReadsAsAfterAReload_data();
    void rowReadsAsAfterAReload();
    void countdown_data();
    void countdown();
};

void TestReminderResponse::acknowledgeStoredTask_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<QString>("next");
    // `space` is the expected `Tspace` after acknowledging; 0 marks the task finished.
    QTest::addColumn<qint64>("space");

    TaskRecord daily = test::dailyTask(u"daily"_s, u"2024-03-05 08:30:00"_s);
    daily.Ttime = u"08:30"_s;
    daily.Tstartdate = u"2024-03-01"_s;
    QTest::newRow("daily, next day") << daily << at(2024, 3, 5, 8, 31) << u"2024-03-06 08:30:00"_s << qint64(1);

    QTest::newRow("once-only without stop is finished")
        << onceOnly(u"08:30"_s, 0, false, u"2024-03-05 08:30:00"_s) << at(2024, 3, 5, 8, 31) << QString() << qint64(0);
    QTest::newRow("once-only repeating without stop is finished")
        << onceOnly(u"08:30"_s, 30, false, u"2024-03-05 08:30:00"_s) << at(2024, 3, 5, 8, 31) << QString() << qint64(0);
    // Repeating every 30 minutes, the 17:10 ring moves to 17:40, which is still before the 18:00
    // stop, so the task stays.
    QTest::newRow("repetition before the stop time stays")
        << onceOnly(u"08:10"_s, 30, true, u"2024-03-05 17:10:00"_s) << at(2024, 3, 5, 17, 10, 20)
        << u"2024-03-05 17:40:00"_s << qint64(1);
    // Here the 17:30 ring plus 30 minutes reaches 18:00 exactly; at the stop time the task
    // finishes with no next time.
    QTest::newRow("repetition at the stop time finishes") << onceOnly(u"08:00"_s, 30, true, u"2024-03-05 17:30:00"_s)
                                                          << at(2024, 3, 5, 17, 30, 20) << QString() << qint64(0);

    TaskRecord atStartup = test::dailyTask(u"start"_s, u"2024-03-01 09:00:00"_s);
    atStartup.Tway = WayAtStartup;
    // An at-start-up task keeps its old next time after acknowledgement, although that time is
    // days before now.
    QTest::newRow("at start-up keeps its time")
        << atStartup << at(2024, 3, 5, 8, 31) << u"2024-03-01 09:00:00"_s << qint64(1);
}

void TestReminderResponse::acknowledgeStoredTask()
{
    QFETCH(TaskRecord, task);
    QFETCH(WallTime, now);
    QFETCH(QString, next);
    QFETCH(qint64, space);

    Program p(now);
    const TaskId id = p.addRinging(task);
    const ReminderAnswer answer = acknowledgeReminder(p.store, p.temporary, id, now);

    QVERIFY(answer.clearHighlight);
    const TaskRecord row = *p.store.task(id);
    QCOMPARE(row.Tspace, space);
    // A finished task is only checked for `Tspace`; its show state and next time are not compared.
    if (space != 0) {
        QCOMPARE(row.TShowstate, 0);
        QCOMPARE(row.TNextDotime, next);
    }
}

void TestReminderResponse::acknowledgeTemporaryReminder()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    for (const auto &name : { u"one"_s, u"two"_s, u"three"_s })
        p.addTemporary(name);
    // Two of the three reminders ring, so the test can check that acknowledging -3 leaves -2
    // alone.
    QVERIFY(p.temporary.setRinging(-3, true));
    QVERIFY(p.temporary.setRinging(-2, true));

    const ReminderAnswer answer = acknowledgeReminder(p.store, p.temporary, -3, p.clock.now());

    QCOMPARE(answer.rowStatus, TaskStatus::Done);
    QVERIFY(answer.clearHighlight);
    QCOMPARE(p.temporary.find(-3)->status, TempStatus::Done);
    QVERIFY(!p.temporary.find(-3)->ringing);
    // Only its own row.
    QCOMPARE(p.temporary.find(-2)->status, TempStatus::Pending);
    QVERIFY(p.temporary.find(-2)->ringing);
}

void TestReminderResponse::snoozeStoredTask_data()
{
    // `step` indexes the snooze choices. As traced here, 0 adds 5 minutes, 2 adds 20, 4 adds an
    // hour and 7 adds five hours, all from 09:00:30.
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("next");

    // At 09:00:30; the seconds are kept.
    QTest::newRow("5 minutes") << 0 << u"2024-03-05 09:05:30"_s;
    QTest::newRow("20 minutes") << 2 << u"2024-03-05 09:20:30"_s;
    QTest::newRow("1 hour") << 4 << u"2024-03-05 10:00:30"_s;
    QTest::newRow("5 hours") << 7 << u"2024-03-05 14:00:30"_s;
}

void TestReminderResponse::snoozeStoredTask()
{
    QFETCH(int, step);
    QFETCH(QString, next);

    Program p(at(2024, 3, 5, 9, 0, 30));
    TaskRecord task = test::dailyTask(u"daily"_s, u"2024-03-05 09:00:00"_s);
    task.Ttime = u"09:00"_s;
    // The task is stored and marked shown first, as the scan would leave it before any answer.
    const TaskId id = p.addRinging(task);

    const ReminderAnswer answer = snoozeReminder(p.store, p.temporary, id, step, p.clock.now());

    QVERIFY(answer.clearHighlight);
    const TaskRecord row = *p.store.task(id);
    QCOMPARE(row.TNextDotime, next);
    QCOMPARE(row.TShowstate, 0);
    // The schedule itself is untouched.
    QCOMPARE(row.Ttime, u"09:00"_s);
    QCOMPARE(row.Tway, int(WayDaily));
    QCOMPARE(row.Tspace, qint64(1));
}

void TestReminderResponse::snoozeTemporaryReminder()
{
    // Starting at 23:30:15, a one-hour snooze (step 4) crosses midnight to 2024-03-06 00:30:15.
    Program p(at(2024, 3, 5, 23, 30, 15));
    p.addTemporary(u"one"_s);
    const TaskId id = p.addTemporary(u"two"_s);
    QVERIFY(p.temporary.setRinging(id, true));

    // Two reminders exist so the test can check that only the snoozed one moves.
    const ReminderAnswer answer = snoozeReminder(p.store, p.temporary, id, 4, p.clock.now());

    QVERIFY(answer.clearHighlight);
    const TempReminder *row = p.temporary.find(id);
    QCOMPARE(row->due, at(2024, 3, 6, 0, 30, 15));
    QVERIFY(!row->ringing);
    // Still pending, so the scan rings it again.
    QCOMPARE(row->status, TempStatus::Pending);
    QCOMPARE(p.temporary.find(-1)->due, test::at(2024, 3, 5, 9, 0));

    // Its window shows the new time to the second; an untouched one shows the minute entered.
    QCOMPARE(
        loadReminderDisplay(p.store, p.temporary, id, p.clock.now(), QString())->timeText, u"2024-03-06 00:30:15"_s);
    QCOMPARE(loadReminderDisplay(p.store, p.temporary, -1, p.clock.now(), QString())->timeText, u"2024-03-05 09:00"_s);
}

void TestReminderResponse::rowReadsAsAfterAReload_data()
{
    // An empty `Tname` (a default `TaskRecord`) makes the test add a temporary reminder instead.
    QTest::addColumn<TaskRecord>("task"); // none of a name: a temporary reminder
    QTest::addColumn<bool>("snooze");
    QTest::addColumn<TaskStatus>("status");

    const TaskRecord once = onceOnly(u"09:00"_s, 0, false, u"2024-03-05 09:00:00"_s);
    TaskRecord daily = test::dailyTask(u"daily"_s, u"2024-03-05 09:00:00"_s);
    daily.Ttime = u"09:00"_s;
    // The scan wrote 已完成 when it rang (its time has passed); put off, it is still to come.
    QTest::newRow("once-only, snoozed") << once << true << TaskStatus::Running;
    QTest::newRow("once-only, acknowledged") << once << false << TaskStatus::Finished;
    QTest::newRow("daily, snoozed") << daily << true << TaskStatus::Running;
    QTest::newRow("daily, acknowledged") << daily << false << TaskStatus::Running;
    // The scan wrote 已安排 when it rang.
    QTest::newRow("temporary, snoozed") << TaskRecord() << true << TaskStatus::Pending;
    QTest::newRow("temporary, acknowledged") << TaskRecord() << false << TaskStatus::Done;
}

void TestReminderResponse::rowReadsAsAfterAReload()
{
    QFETCH(TaskRecord, task);
    QFETCH(bool, snooze);
    QFETCH(TaskStatus, status);

    Program p(at(2024, 3, 5, 9, 0, 30));
    // Only the stored task goes through `addRinging`; the temporary reminder is added without
    // being set ringing.
    const TaskId id = task.Tname.isEmpty() ? p.addTemporary(u"temporary"_s) : p.addRinging(task);
    // Step 2 is the 20-minute snooze.
    const ReminderAnswer answer = snooze ? snoozeReminder(p.store, p.temporary, id, 2, p.clock.now())
                                         : acknowledgeReminder(p.store, p.temporary, id, p.clock.now());
    // The status returned with the answer must equal what a fresh load of the same row computes,
    // so the list shows no different state after a reload.
    QCOMPARE(answer.rowStatus, status);
    // What the list reads when it loads the row again.
    if (isStoredTask(id))
        QCOMPARE(LoadStatus(*p.store.task(id), p.clock.now()), status);
    else
        QCOMPARE(temporaryStatus(p.temporary.find(id)->status), status);
}

void TestReminderResponse::countdown_data()
{
    QTest::addColumn<int>("seconds");
    // A countdown of n > 0 shows n texts, from n down to 1. A zero or negative start shows its
    // first text and fires on the first tick.
    QTest::addColumn<QStringList>("shown"); // at load, then after each tick that does not fire

    QTest::newRow("3 seconds") << 3
                               << QStringList { u"关闭计算机，倒计时：3 秒"_s, u"关闭计算机，倒计时：2 秒"_s,
                                      u"关闭计算机，倒计时：1 秒"_s };
    QTest::newRow("1 second") << 1 << QStringList { u"关闭计算机，倒计时：1 秒"_s };
    QTest::newRow("0 fires at the first tick") << 0 << QStringList { u"关闭计算机，倒计时：0 秒"_s };
    QTest::newRow("negative fires at the first tick") << -5 << QStringList { u"关闭计算机，倒计时：-5 秒"_s };
}

void TestReminderResponse::countdown()
{
    QFETCH(int, seconds);
    QFETCH(QStringList, shown);

    PowerCountdown countdown(u"关闭计算机"_s, seconds);
    QStringList texts { countdown.text() };
    // `tick()` returns true on the tick that fires. The 100-entry cap ends the loop if it never
    // does, and the compare then fails.
    while (!countdown.tick() && texts.size() < 100)
        texts.append(countdown.text());
    QCOMPARE(texts, shown);
    QVERIFY(countdown.fired());
    // After firing, `remaining()` reads 0 even when the countdown started negative.
    QCOMPARE(countdown.remaining(), 0);
    // It fires once.
    QVERIFY(!countdown.tick());
}

QTEST_GUILESS_MAIN(TestReminderResponse)
#include "tst_reminderresponse.moc"
