// The one-second scan at set times: what rings, what runs, what is let go, and how each task is
// rescheduled afterwards.

#include "platform/fileopener.h"
#include "schedule/duescan.h"
#include "schedule/statustext.h"
#include "store/statements.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velmora;
using velmora::test::at;

namespace {

class RecordingView final : public DueScanView {
public:
    void openReminder(TaskId id) override { events.append(QStringLiteral("ring %1").arg(id)); }
    void setRowStatus(TaskId id, const QString &status) override { statuses[id] = status; }
    void highlightRow(TaskId id) override { events.append(QStringLiteral("band %1").arg(id)); }
    void lockList() override { ++locks; }

    QStringList rings() const { return events.filter(QStringLiteral("ring")); }

    QStringList events;
    QHash<TaskId, QString> statuses;
    int locks = 0;
};

TaskRecord task(QStringView type, int way, const QString &time, const QString &next)
{
    TaskRecord t = test::dailyTask(QStringLiteral("task"), next);
    t.Ttype = type.toString();
    t.Tway = way;
    t.Ttime = time;
    t.Tstartdate = QStringLiteral("2024-03-01");
    if (way == WayOnce || way == WayAtStartup)
        t.Tspace = 1;
    if (isPowerType(type))
        t.TreDoYN = 45;
    return t;
}

// One run of the program against a fresh store.
struct Program {
    test::AppDirFixture dir;
    ManualClock clock;
    TaskStore store { clock };
    TempReminderStore temporary;
    test::RecordingOpener files;
    RecordingView view;
    DueScan scan { store, temporary, clock, files, view };

    explicit Program(const WallTime &start)
        : clock(start)
    {
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
        scan.setFirstScanPending(true);
    }

    TaskId add(const TaskRecord &t) { return *store.insertTask(t); }
    void tickFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            scan.tick();
            clock.advanceSeconds(1);
        }
    }
};

} // namespace

class TestDueScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reminderRingsOnceInItsMinute();
    void missedReminderAtStart_data();
    void missedReminderAtStart();
    void missedShutdownIsLetGo();
    void runFileAtStartupRunsInFirstScanOnly();
    void onceOnlyRepeatingRunFileStopsBeforeStopTime();
    void acknowledgedOnceOnlyIsFinished();
    void temporaryReminderRingsOnceWhileOpen();
    void sameMinuteRingsInDueTimeOrder();
    void taskAddedAfterQuietTicksIsFound();
    void shortcutAgreesWithTheQuery();
};

void TestDueScan::reminderRingsOnceInItsMinute()
{
    Program p(at(2024, 3, 5, 7, 59, 58));
    const TaskId id
        = p.add(task(TypeReminder, WayDaily, QStringLiteral("08:00"), QStringLiteral("2024-03-05 08:00:00")));
    p.tickFor(2);
    QVERIFY(p.view.rings().isEmpty());
    p.tickFor(1); // 08:00:00
    QCOMPARE(p.view.events, (QStringList { QStringLiteral("ring %1").arg(id), QStringLiteral("band %1").arg(id) }));
    QCOMPARE(p.view.locks, 1);
    QCOMPARE(p.view.statuses.value(id), QStringLiteral("执行中"));
    QCOMPARE(p.store.task(id)->TShowstate, 1);
    p.tickFor(120);
    QCOMPARE(p.view.rings().size(), 1);
    // The window owns it: nothing was rescheduled.
    QCOMPARE(p.store.task(id)->TNextDotime, QStringLiteral("2024-03-05 08:00:00"));
}

void TestDueScan::missedReminderAtStart_data()
{
    QTest::addColumn<int>("loseDo");
    QTest::addColumn<bool>("rings");
    QTest::addColumn<QString>("next");

    QTest::newRow("shown late") << 1 << true << "2024-03-05 08:00:00";
    QTest::newRow("dropped") << 0 << false << "2024-03-06 08:00:00";
}

void TestDueScan::missedReminderAtStart()
{
    QFETCH(int, loseDo);
    QFETCH(bool, rings);
    QFETCH(QString, next);
    Program p(at(2024, 3, 5, 10, 0, 0));
    TaskRecord t = task(TypeReminder, WayDaily, QStringLiteral("08:00"), QStringLiteral("2024-03-05 08:00:00"));
    t.TloseDo = loseDo;
    const TaskId id = p.add(t);
    p.tickFor(1);
    QCOMPARE(p.view.rings().size(), rings ? 1 : 0);
    QCOMPARE(p.store.task(id)->TNextDotime, next);
    QCOMPARE(p.store.task(id)->TShowstate, rings ? 1 : 0);
}

void TestDueScan::missedShutdownIsLetGo()
{
    Program p(at(2024, 3, 5, 22, 1, 0));
    TaskRecord t = task(TypeShutdown, WayDaily, QStringLiteral("22:00"), QStringLiteral("2024-03-05 22:00:00"));
    t.TloseDo = 1;
    const TaskId id = p.add(t);
    p.tickFor(1);
    QVERIFY(p.view.rings().isEmpty());
    QCOMPARE(p.store.task(id)->TNextDotime, QStringLiteral("2024-03-06 22:00:00"));
    QCOMPARE(p.store.task(id)->TShowstate, 0);

    // On time it rings (the window then counts down).
    p.clock.setNow(at(2024, 3, 6, 22, 0, 0));
    p.tickFor(1);
    QCOMPARE(p.view.rings(), QStringList { QStringLiteral("ring %1").arg(id) });
}

void TestDueScan::runFileAtStartupRunsInFirstScanOnly()
{
    Program p(at(2024, 3, 5, 9, 0, 0));
    TaskRecord t = task(TypeRunFile, WayAtStartup, QStringLiteral("08:00"), QStringLiteral("2024-03-01 08:00:00"));
    t.Tfile = QStringLiteral("/home/u/start.sh");
    const TaskId id = p.add(t);
    p.tickFor(600);
    QCOMPARE(p.files.opened, QStringList { QStringLiteral("/home/u/start.sh") });
    QVERIFY(p.view.rings().isEmpty());
    QCOMPARE(p.store.task(id)->TNextDotime, QStringLiteral("2024-03-01 08:00:00"));
    QCOMPARE(p.store.task(id)->TShowstate, 0);

    // The next run of the program takes it again.
    (void)p.store.clearAllMarks();
    p.scan.setFirstScanPending(true);
    p.tickFor(1);
    QCOMPARE(p.files.opened.size(), 2);
}

void TestDueScan::onceOnlyRepeatingRunFileStopsBeforeStopTime()
{
    Program p(at(2024, 3, 5, 8, 59, 59));
    TaskRecord t = task(TypeRunFile, WayOnce, QStringLiteral("09:00"), QStringLiteral("2024-03-05 09:00:00"));
    t.Tstartdate = QStringLiteral("2024-03-05");
    t.Tfile = QStringLiteral("/home/u/job");
    t.TreDoYN = 1;
    t.TreDotime = 20;
    t.TreDotimetag = QStringLiteral("分钟");
    t.TreDoStopYN = 1;
    t.TreDoStoptime = QStringLiteral("10:00");
    const TaskId id = p.add(t);

    QStringList runs;
    for (int second = 0; second < 90 * 60; ++second) {
        const qsizetype before = p.files.opened.size();
        p.scan.tick();
        if (p.files.opened.size() > before)
            runs.append(timeTextWithSeconds(p.clock.now().time()));
        p.clock.advanceSeconds(1);
    }
    QCOMPARE(
        runs, (QStringList { QStringLiteral("09:00:00"), QStringLiteral("09:20:00"), QStringLiteral("09:40:00") }));
    QCOMPARE(p.store.task(id)->Tspace, 0);
}

void TestDueScan::acknowledgedOnceOnlyIsFinished()
{
    Program p(at(2024, 3, 5, 9, 0, 0));
    TaskRecord t = task(TypeReminder, WayOnce, QStringLiteral("09:00"), QStringLiteral("2024-03-05 09:00:00"));
    t.Tstartdate = QStringLiteral("2024-03-05");
    const TaskId id = p.add(t);
    p.tickFor(1);
    QCOMPARE(p.view.rings().size(), 1);
    p.clock.advanceSeconds(30);
    rescheduleAfterOccurrence(p.store, id, p.clock.now());
    QCOMPARE(p.store.task(id)->Tspace, 0);
    QCOMPARE(p.store.task(id)->TShowstate, 0);
    p.tickFor(24 * 3600);
    QCOMPARE(p.view.rings().size(), 1);
}

void TestDueScan::temporaryReminderRingsOnceWhileOpen()
{
    Program p(at(2024, 3, 5, 9, 59, 0));
    const TaskId id = p.temporary.append(
        { QStringLiteral("临时提醒任务 1"), QDate(2024, 3, 5), QTime(10, 0), QString(), QString() }, p.clock.now());
    QCOMPARE(id, -1);
    p.tickFor(60);
    QVERIFY(p.view.rings().isEmpty());
    p.tickFor(300);
    QCOMPARE(p.view.rings(), QStringList { QStringLiteral("ring -1") });
    QCOMPARE(p.view.statuses.value(-1), QStringLiteral("已安排"));
    QVERIFY(p.temporary.find(-1)->ringing);

    // Acknowledged: never again. Snoozed instead: rings at the new time.
    (void)p.temporary.setRinging(-1, false);
    (void)p.temporary.setDue(-1, p.clock.now().addSecs(120));
    p.tickFor(180);
    QCOMPARE(p.view.rings().size(), 2);
    (void)p.temporary.setRinging(-1, false);
    (void)p.temporary.setStatus(-1, TempStatus::Done);
    p.tickFor(60);
    QCOMPARE(p.view.rings().size(), 2);
}

void TestDueScan::sameMinuteRingsInDueTimeOrder()
{
    Program p(at(2024, 3, 5, 12, 0, 40));
    const TaskId late
        = p.add(task(TypeReminder, WayDaily, QStringLiteral("12:00"), QStringLiteral("2024-03-05 12:00:30")));
    const TaskId early
        = p.add(task(TypeReminder, WayDaily, QStringLiteral("12:00"), QStringLiteral("2024-03-05 12:00:00")));
    p.tickFor(1);
    QCOMPARE(
        p.view.rings(), (QStringList { QStringLiteral("ring %1").arg(early), QStringLiteral("ring %1").arg(late) }));
}

void TestDueScan::taskAddedAfterQuietTicksIsFound()
{
    Program p(at(2024, 3, 5, 12, 0, 0));
    (void)p.add(task(TypeReminder, WayDaily, QStringLiteral("18:00"), QStringLiteral("2024-03-05 18:00:00")));
    p.tickFor(5);
    const TaskId id
        = p.add(task(TypeReminder, WayDaily, QStringLiteral("12:00"), QStringLiteral("2024-03-05 12:00:00")));
    p.tickFor(1);
    QCOMPARE(p.view.rings(), QStringList { QStringLiteral("ring %1").arg(id) });
}

// The scan skips the due query when it knows nothing can be due; random writes and times must
// never make it miss a row the query itself returns.
void TestDueScan::shortcutAgreesWithTheQuery()
{
    Program p(at(2024, 3, 5, 23, 50, 0));
    TaskStore fresh(p.clock);
    QVERIFY(fresh.open(p.dir.databasePath(), test::testPassword()));
    QRandomGenerator random(7);
    QList<TaskId> ids;
    const auto randomTime = [&] { return p.clock.now().addSecs(qint64(random.bounded(-600, 1800))); };
    for (int step = 0; step < 600; ++step) {
        switch (random.bounded(6)) {
        case 0: {
            TaskRecord t
                = task(TypeReminder, int(random.bounded(6)), QStringLiteral("08:00"), dateTimeText(randomTime()));
            t.TendYN = int(random.bounded(2));
            t.Tenddate = dateText(p.clock.now().date().addDays(random.bounded(-1, 2)));
            t.TuseYN = int(random.bounded(4) != 0);
            ids.append(p.add(t));
            break;
        }
        case 1:
            if (!ids.isEmpty())
                (void)p.store.reschedule(ids[random.bounded(ids.size())], randomTime());
            break;
        case 2:
            if (!ids.isEmpty())
                (void)p.store.markTask(ids[random.bounded(ids.size())]);
            break;
        case 3:
            if (!ids.isEmpty())
                (void)p.store.snooze(ids[random.bounded(ids.size())], int(random.bounded(8)));
            break;
        default:
            p.clock.advanceSeconds(qint64(random.bounded(1, 200)));
            break;
        }
        QList<TaskId> viaShortcut, viaQuery;
        const auto shortcutRows = p.store.dueTasks(false);
        const auto queryRows = fresh.dueTasks(true);
        QVERIFY(shortcutRows && queryRows);
        for (const auto &t : *shortcutRows)
            viaShortcut.append(t.ID);
        for (const auto &t : *queryRows) {
            if (t.Tway != WayAtStartup)
                viaQuery.append(t.ID);
        }
        QCOMPARE(viaShortcut, viaQuery);
    }
}

QTEST_GUILESS_MAIN(TestDueScan)
#include "tst_duescan.moc"
