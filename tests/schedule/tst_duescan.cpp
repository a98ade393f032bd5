// The one-second scan at set times: what rings, what runs, what is let go, and how each task is
// rescheduled afterwards.

#include "platform/fileopener.h"
#include "remind/reminderresponse.h"
#include "schedule/duescan.h"
#include "schedule/holidaycalendar.h"
#include "schedule/statustext.h"
#include "schedule/workdayrefresh.h"
#include "store/statements.h"
#include "store/tempreminderstore.h"
#include "support/failingwrites.h"
#include "support/testsupport.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velmora;
using velmora::test::at;

namespace {

class RecordingView final : public DueScanView {
public:
    void openReminder(TaskId id) override { events.append(QStringLiteral("ring %1").arg(id)); }
    void setRowStatus(TaskId id, TaskStatus status) override { statuses[id] = status; }
    void highlightRow(TaskId id) override { events.append(QStringLiteral("band %1").arg(id)); }
    void lockList() override { ++locks; }
    void storeWriteFailed(StoreWrite what) override { unsaved.append(what); }
    void taskUnreadable(TaskId id, const QString &name) override
    {
        events.append(QStringLiteral("unreadable %1 ").arg(id) + name);
    }

    QStringList rings() const { return events.filter(QStringLiteral("ring")); }

    QStringList events;
    QHash<TaskId, TaskStatus> statuses;
    int locks = 0;
    QList<StoreWrite> unsaved;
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

// Another connection that holds the write lock: the program's writes fail as they do when
// another program keeps the file locked.
struct WriteBlocker {
    ManualClock clock;
    store::Database db;

    explicit WriteBlocker(const QString &path)
    {
        [&] {
            QVERIFY(db.open(path, test::testPassword(), clock, store::Database::Mode::OpenExisting));
            QVERIFY(db.execute(u"BEGIN IMMEDIATE"));
        }();
    }
    void release() { (void)db.execute(u"ROLLBACK"); }
    ~WriteBlocker() { release(); }
};

// One run of the program against a fresh store.
struct Program {
    test::AppDirFixture dir;
    ManualClock clock;
    TaskStore store { clock };
    TempReminderStore temporary;
    test::RecordingOpener files;
    RecordingView view;
    DueScan scan { store, temporary, clock, files, view };

    // `beforeOpening` sees the store's path before the program's connection is made.
    explicit Program(const WallTime &start, const std::function<void(const QString &)> &beforeOpening = {})
        : clock(start)
    {
        if (beforeOpening)
            beforeOpening(dir.databasePath());
        [&] { QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened); }();
        scan.setFirstScanPending(true);
    }

    TaskId add(const TaskRecord &t) { return *store.insertTask(t); }
    // Writes that wait for a lock give up quickly here.
    void failWritesFast() { store.database().setBusyTimeout(20); }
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
    void atStartupReminderRingsAtEveryStart_data();
    void atStartupReminderRingsAtEveryStart();
    void onceOnlyRepeatingRunFileStopsBeforeStopTime();
    void acknowledgedOnceOnlyIsFinished();
    void temporaryReminderRingsOnceWhileOpen();
    void sameMinuteRingsInDueTimeOrder();
    void taskAddedAfterQuietTicksIsFound();
    void workdayTasksFollowANewArrangement();
    void shortcutAgreesWithTheQuery();
    void clockJumps_data();
    void clockJumps();
    void repeatsThroughTheRepeatedHourRunOnce();
    void storeThatRefusesWritesHandlesEachTaskOnce_data();
    void storeThatRefusesWritesHandlesEachTaskOnce();
    void snoozeThatCannotBeWrittenStillRingsAgain_data();
    void snoozeThatCannotBeWrittenStillRingsAgain();
    void rowsWrittenByAnotherProgramAreSeen();
    void rowsThatCannotBeReadNeverActAndAreTold_data();
    void rowsThatCannotBeReadNeverActAndAreTold();
    void oneTickIsOneCommit();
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
    QCOMPARE(p.view.statuses.value(id), TaskStatus::Running);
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

// The ids the first scan's two statements take, by every row's reading and by the due index.
QList<TaskId> firstScanIds(store::Database &db, const WallTime &now, bool indexed)
{
    QList<TaskId> ids;
    auto stmt = db.prepare(indexed ? sql::DueTasksFirstScanBefore : sql::DueTasksFirstScan);
    if (indexed && !stmt.bind(1, dateText(now.date().addDays(1)) + u" 00:00:00"))
        return { -1 };
    while (stmt.step() == store::Statement::Step::Row)
        ids.append(stmt.integer(u"ID"));
    return ids;
}

void TestDueScan::atStartupReminderRingsAtEveryStart_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("loseDo");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("rings");

    // Started at 07:30 on 2024-03-05. The editor stores the start date at the greyed-out time.
    QTest::newRow("added today, started before its time")
        << TypeReminder.toString() << "2024-03-05 08:00:00" << 1 << true << true;
    QTest::newRow("added today, late in the day")
        << TypeReminder.toString() << "2024-03-05 23:59:00" << 1 << true << true;
    // Nothing of an earlier start is being made up: the missed-reminder switch has no say.
    QTest::newRow("days later, missed reminders off")
        << TypeReminder.toString() << "2024-03-01 08:00:00" << 0 << true << true;
    QTest::newRow("starts tomorrow") << TypeReminder.toString() << "2024-03-06 00:00:00" << 1 << false << false;
    // The editor refuses these; one stored otherwise never restarts the machine at each start.
    QTest::newRow("restart, stored otherwise") << TypeRestart.toString() << "2024-03-01 08:00:00" << 1 << true << false;
    // A type no editor offers (a row brought in from elsewhere) rings as a reminder does.
    QTest::newRow("type of no known name") << QStringLiteral("会议") << "2024-03-01 08:00:00" << 1 << true << true;
}

void TestDueScan::atStartupReminderRingsAtEveryStart()
{
    QFETCH(QString, type);
    QFETCH(QString, next);
    QFETCH(int, loseDo);
    QFETCH(bool, taken);
    QFETCH(bool, rings);

    Program p(at(2024, 3, 5, 7, 30, 0));
    TaskRecord t = task(type, WayAtStartup, QStringLiteral("08:00"), next);
    t.TloseDo = loseDo;
    const TaskId id = p.add(t);
    // A daily task due later today stays out of the first scan's wider range.
    const TaskId later
        = p.add(task(TypeReminder, WayDaily, QStringLiteral("09:00"), QStringLiteral("2024-03-05 09:00:00")));
    const QList<TaskId> expected = taken ? QList<TaskId> { id } : QList<TaskId>();
    QCOMPARE(firstScanIds(p.store.database(), p.clock.now(), true), expected);
    QCOMPARE(firstScanIds(p.store.database(), p.clock.now(), false), expected);

    p.tickFor(1);
    const QStringList ringing = rings ? QStringList { QStringLiteral("ring %1").arg(id) } : QStringList();
    QCOMPARE(p.view.rings(), ringing);
    // Answered as the reminder window does; the run goes on past its stored time, and the
    // daily task rings in its own minute only.
    if (rings)
        QVERIFY(rescheduleAfterOccurrence(p.store, id, p.clock.now()));
    QCOMPARE(p.store.task(id)->TNextDotime, next);
    QCOMPARE(p.store.task(id)->TShowstate, 0);
    p.tickFor(2 * 3600);
    QCOMPARE(p.view.rings(), ringing + QStringList { QStringLiteral("ring %1").arg(later) });

    // The next start takes it again, and again only once.
    (void)p.store.clearAllMarks();
    p.scan.setFirstScanPending(true);
    p.tickFor(60);
    QCOMPARE(p.view.rings().count(QStringLiteral("ring %1").arg(id)), rings ? 2 : 0);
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
    QCOMPARE(p.view.statuses.value(-1), TaskStatus::Scheduled);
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

namespace {

// What happens to the clocks between the scan's first ticks and the rest, in the cases desktops
// meet: the zone's daylight saving change, the clock set by hand, a suspend.
enum class ClockEvent { SpringForward, LateTickWhileAwake, Suspend8h, SetForward8h };

} // namespace

Q_DECLARE_METATYPE(ClockEvent)

void TestDueScan::clockJumps_data()
{
    QTest::addColumn<ClockEvent>("event");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("loseDo");
    QTest::addColumn<int>("rings");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("next"); // after the event's ticks

    const QString reminder = TypeReminder.toString();
    const QString runFile = TypeRunFile.toString();
    const QString shutdown = TypeShutdown.toString();
    // 2027-03-28, Europe/Berlin: 02:00 becomes 03:00 while the program runs. Nothing was missed.
    QTest::newRow("spring forward, reminder without 错过提醒")
        << ClockEvent::SpringForward << reminder << 0 << 1 << 0 << "2027-03-28 02:30:00";
    QTest::newRow("spring forward, run file")
        << ClockEvent::SpringForward << runFile << 0 << 0 << 1 << "2027-03-29 02:30:00";
    QTest::newRow("spring forward, shutdown")
        << ClockEvent::SpringForward << shutdown << 0 << 1 << 0 << "2027-03-28 02:30:00";
    // Awake but the tick came late (a busy machine): still on time.
    QTest::newRow("late tick, reminder without 错过提醒")
        << ClockEvent::LateTickWhileAwake << reminder << 0 << 1 << 0 << "2027-03-28 02:30:00";
    // Asleep through the due time: missed, and the usual rules follow.
    QTest::newRow("resume after 8 h, reminder with 错过提醒")
        << ClockEvent::Suspend8h << reminder << 1 << 1 << 0 << "2027-03-28 02:30:00";
    QTest::newRow("resume after 8 h, reminder without 错过提醒")
        << ClockEvent::Suspend8h << reminder << 0 << 0 << 0 << "2027-03-29 02:30:00";
    QTest::newRow("resume after 8 h, shutdown")
        << ClockEvent::Suspend8h << shutdown << 1 << 0 << 0 << "2027-03-29 02:30:00";
    QTest::newRow("resume after 8 h, run file")
        << ClockEvent::Suspend8h << runFile << 0 << 0 << 0 << "2027-03-29 02:30:00";
    QTest::newRow("clock set 8 h forward, reminder without 错过提醒")
        << ClockEvent::SetForward8h << reminder << 0 << 0 << 0 << "2027-03-29 02:30:00";
    QTest::newRow("clock set 8 h forward, shutdown")
        << ClockEvent::SetForward8h << shutdown << 1 << 0 << 0 << "2027-03-29 02:30:00";
}

void TestDueScan::clockJumps()
{
    QFETCH(ClockEvent, event);
    QFETCH(QString, type);
    QFETCH(int, loseDo);
    QFETCH(int, rings);
    QFETCH(int, runs);
    QFETCH(QString, next);
    Program p(at(2027, 3, 28, 1, 59, 50));
    TaskRecord t = task(type, WayDaily, QStringLiteral("02:30"), QStringLiteral("2027-03-28 02:30:00"));
    t.TloseDo = loseDo;
    t.Tfile = QStringLiteral("/home/u/job");
    const TaskId id = p.add(t);
    p.tickFor(10); // up to 01:59:59, each second seen

    switch (event) {
    case ClockEvent::SpringForward:
        p.clock.advanceSeconds(1);
        p.clock.shiftWallClock(3600); // 02:00:00 reads 03:00:00
        break;
    case ClockEvent::LateTickWhileAwake:
        p.clock.advanceMinutes(45); // 02:44:59, no tick in between
        break;
    case ClockEvent::Suspend8h:
        p.clock.sleep(8 * 3600);
        break;
    case ClockEvent::SetForward8h:
        p.clock.setNow(p.clock.now().addSecs(8 * 3600));
        break;
    }
    p.tickFor(120);
    QCOMPARE(p.view.rings().size(), rings);
    QCOMPARE(p.files.opened.size(), runs);
    QCOMPARE(p.store.task(id)->TNextDotime, next);
}

void TestDueScan::repeatsThroughTheRepeatedHourRunOnce()
{
    // 2027-10-31, Europe/Berlin: 03:00 becomes 02:00 again. A job every 10 minutes runs on, and no
    // local time comes round twice; a daily one at 02:30 runs once. Then the clock is set back by
    // hand an hour: nothing runs twice either.
    Program p(at(2027, 10, 31, 1, 59, 58));
    TaskRecord every10 = task(TypeRunFile, WayDaily, QStringLiteral("00:00"), QStringLiteral("2027-10-31 02:00:00"));
    every10.Tfile = QStringLiteral("/home/u/every10");
    every10.TreDoYN = 1;
    every10.TreDotime = 10;
    (void)p.add(every10);
    TaskRecord daily = task(TypeRunFile, WayDaily, QStringLiteral("02:30"), QStringLiteral("2027-10-31 02:30:00"));
    daily.Tfile = QStringLiteral("/home/u/daily");
    (void)p.add(daily);

    QStringList runs;
    const auto tick = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            const qsizetype before = p.files.opened.size();
            p.scan.tick();
            for (qsizetype r = before; r < p.files.opened.size(); ++r)
                runs.append(p.files.opened[r].section(u'/', -1) + u' ' + timeText(p.clock.now().time()));
            p.clock.advanceSeconds(1);
        }
    };
    tick(2 + 3600); // up to 03:00:00 summer time, its tick not yet run
    p.clock.shiftWallClock(-3600);
    tick(3600 + 30 * 60); // the repeated hour, then to 03:30
    p.clock.setNow(p.clock.now().addSecs(-3600)); // set back by hand
    tick(3600);

    QStringList times = runs;
    times.removeDuplicates();
    QCOMPARE(times.size(), runs.size());
    QCOMPARE(runs.filter(QStringLiteral("daily")), QStringList { QStringLiteral("daily 02:30") });
    QCOMPARE(runs.first(), QStringLiteral("every10 02:00"));
    QVERIFY(runs.contains(QStringLiteral("every10 03:00")));
}

void TestDueScan::storeThatRefusesWritesHandlesEachTaskOnce_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("rings");
    QTest::addColumn<int>("runs");

    QTest::newRow("reminder") << TypeReminder.toString() << 1 << 0;
    QTest::newRow("shutdown") << TypeShutdown.toString() << 1 << 0;
    QTest::newRow("run file") << TypeRunFile.toString() << 0 << 1;
}

void TestDueScan::storeThatRefusesWritesHandlesEachTaskOnce()
{
    QFETCH(QString, type);
    QFETCH(int, rings);
    QFETCH(int, runs);
    Program p(at(2024, 3, 5, 8, 0, 0));
    TaskRecord t = task(type, WayDaily, QStringLiteral("08:00"), QStringLiteral("2024-03-05 08:00:00"));
    t.Tfile = QStringLiteral("/home/u/job");
    const TaskId id = p.add(t);
    p.failWritesFast();
    WriteBlocker blocker(p.dir.databasePath());
    p.tickFor(15);
    QCOMPARE(p.view.rings().size(), rings);
    QCOMPARE(p.files.opened.size(), runs);
    QVERIFY(p.view.unsaved.contains(StoreWrite::Scan));

    // Nothing reached the file, so the next start takes the task again.
    blocker.release();
    TaskStore file(p.clock);
    QVERIFY(file.open(p.dir.databasePath(), test::testPassword()));
    QCOMPARE(file.task(id)->TShowstate, 0);
    QCOMPARE(file.task(id)->TNextDotime, QStringLiteral("2024-03-05 08:00:00"));
    p.tickFor(15);
    QCOMPARE(p.view.rings().size(), rings);
    QCOMPARE(p.files.opened.size(), runs);
}

enum class Refusal { Locked, Immutable, ImmutableNoCopy, FailingWrites, FailingWritesNoCopy };
Q_DECLARE_METATYPE(Refusal)

void TestDueScan::snoozeThatCannotBeWrittenStillRingsAgain_data()
{
    QTest::addColumn<Refusal>("refusal");

    QTest::newRow("locked by another program") << Refusal::Locked;
    // The failed commit leaves a journal the file refuses to take back: the file cannot be read.
    QTest::newRow("immutable file") << Refusal::Immutable;
    // Nor a copy of it made: the row the scan took is all there is.
    QTest::newRow("immutable file, no room for a copy") << Refusal::ImmutableNoCopy;
    // The same in SQLite's own file layer, which needs no root.
    QTest::newRow("failing page writes") << Refusal::FailingWrites;
    QTest::newRow("failing page writes, no room for a copy") << Refusal::FailingWritesNoCopy;
}

void TestDueScan::snoozeThatCannotBeWrittenStillRingsAgain()
{
    QFETCH(Refusal, refusal);
    const bool immutableFile = refusal == Refusal::Immutable || refusal == Refusal::ImmutableNoCopy;
    const bool noCopy = refusal == Refusal::ImmutableNoCopy || refusal == Refusal::FailingWritesNoCopy;
    if (immutableFile && ::geteuid() != 0)
        QSKIP("making a file immutable needs root");
    std::optional<test::FailingWrites> failing;
    Program p(at(2024, 3, 5, 8, 0, 0), [&failing](const QString &path) { failing.emplace(path); });
    const TaskId id
        = p.add(task(TypeReminder, WayDaily, QStringLiteral("08:00"), QStringLiteral("2024-03-05 08:00:00")));
    p.tickFor(10);
    QCOMPARE(p.view.rings().size(), 1);

    p.failWritesFast();
    std::optional<WriteBlocker> blocker;
    std::optional<test::Unwritable> immutable;
    std::optional<test::Unwritable> fullTemp;
    const QByteArray tmp = qgetenv("TMPDIR");
    if (refusal == Refusal::Locked) {
        blocker.emplace(p.dir.databasePath());
    } else if (immutableFile) {
        immutable.emplace(p.dir.databasePath());
        QVERIFY(immutable->ok());
    } else {
        QVERIFY(failing->ok());
        failing->setFailing(true);
    }
    if (noCopy) {
        const QString temp = p.dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        fullTemp.emplace(temp);
        QVERIFY(fullTemp->ok());
        qputenv("TMPDIR", QFile::encodeName(temp));
    }
    const ReminderAnswer answer = snoozeReminder(p.store, p.temporary, id, 0, p.clock.now()); // 5 minutes
    QCOMPARE(answer.unsaved, std::optional<StoreWrite>(StoreWrite::Snooze));
    QCOMPARE(p.store.task(id)->TNextDotime, QStringLiteral("2024-03-05 08:05:10"));
    QCOMPARE(p.store.database().readingFromCopy(), refusal != Refusal::Locked && !noCopy);
    p.tickFor(4 * 60 + 50); // up to 08:04:59
    QCOMPARE(p.view.rings().size(), 1);
    p.tickFor(1); // due 08:05:10, in its minute
    QCOMPARE(p.view.rings().size(), 2);
    p.tickFor(60);
    QCOMPARE(p.view.rings().size(), 2);
    // The ringing reminder reads the task, and answering it works from what it read.
    QCOMPARE(p.store.task(id)->Tname, QStringLiteral("task"));
    QCOMPARE(rescheduleAfterOccurrence(p.store, id, p.clock.now()), false);
    p.tickFor(60);
    QCOMPARE(p.view.rings().size(), 2);

    // Answered once the store takes writes again: rescheduled as usual.
    blocker.reset();
    immutable.reset();
    fullTemp.reset();
    if (failing)
        failing->setFailing(false);
    // A file that nothing could read is tried again within seconds.
    p.clock.advanceSeconds(30);
    if (!tmp.isNull())
        qputenv("TMPDIR", tmp);
    else
        qunsetenv("TMPDIR");
    QVERIFY(rescheduleAfterOccurrence(p.store, id, p.clock.now()));
    QCOMPARE(p.store.task(id)->TNextDotime, QStringLiteral("2024-03-06 08:00:00"));
    QCOMPARE(p.store.task(id)->TShowstate, 0);
    QVERIFY(p.store.checkIntact());
}

void TestDueScan::rowsWrittenByAnotherProgramAreSeen()
{
    Program p(at(2024, 3, 5, 12, 0, 0));
    (void)p.add(task(TypeReminder, WayDaily, QStringLiteral("18:00"), QStringLiteral("2024-03-05 18:00:00")));
    p.tickFor(5);
    // Another connection to the same file, as another process would hold.
    ManualClock otherClock(p.clock.now());
    TaskStore other(otherClock);
    QVERIFY(other.open(p.dir.databasePath(), test::testPassword()));
    const TaskId id = *other.insertTask(
        task(TypeReminder, WayDaily, QStringLiteral("12:01"), QStringLiteral("2024-03-05 12:01:00")));
    p.tickFor(55); // up to 12:00:59
    QVERIFY(p.view.rings().isEmpty());
    p.tickFor(1); // 12:01:00
    QCOMPARE(p.view.rings(), QStringList { QStringLiteral("ring %1").arg(id) });
}

void TestDueScan::rowsThatCannotBeReadNeverActAndAreTold_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");

    // 4294967301 would read as 5 (at every start) if cut to 32 bits.
    QTest::newRow("run file, way") << TypeRunFile.toString() << "Tway"
                                   << "4294967301";
    QTest::newRow("shutdown, way") << TypeShutdown.toString() << "Tway"
                                   << "4294967301";
    QTest::newRow("reminder, enabled flag") << TypeReminder.toString() << "TloseDo"
                                            << "4294967301";
    QTest::newRow("run file, repeat step") << TypeRunFile.toString() << "TreDotime"
                                           << "4294967301";
    QTest::newRow("reminder, a way it does not know") << TypeReminder.toString() << "Tway"
                                                      << "9";
    QTest::newRow("run file, a negative way") << TypeRunFile.toString() << "Tway"
                                              << "-1";
}

void TestDueScan::rowsThatCannotBeReadNeverActAndAreTold()
{
    QFETCH(QString, type);
    QFETCH(QString, column);
    QFETCH(QString, value);
    Program p(at(2024, 3, 5, 8, 0, 0));
    TaskRecord t = task(type, WayDaily, QStringLiteral("08:00"), QStringLiteral("2024-03-05 08:00:00"));
    t.Tfile = QStringLiteral("/home/u/job");
    t.Tname = QStringLiteral("坏行");
    const TaskId id = p.add(t);
    QVERIFY(test::alterStore(
        p.dir.databasePath(), { QStringLiteral("UPDATE timedata SET %1=%2 WHERE ID=%3").arg(column, value).arg(id) }));
    p.tickFor(30);
    QVERIFY(p.view.rings().isEmpty());
    QVERIFY(p.files.opened.isEmpty());
    QVERIFY(p.store.isTaken(id));
    QCOMPARE(p.store.task(id)->TShowstate, 1);
    // Told once, by its name, and shown so in the list.
    QCOMPARE(p.view.events.filter(QStringLiteral("unreadable")),
        QStringList { QStringLiteral("unreadable %1 坏行").arg(id) });
    QCOMPARE(p.view.statuses.value(id), TaskStatus::Unreadable);
}

void TestDueScan::oneTickIsOneCommit()
{
    // A week away: every overdue task of the first scan is handled, and the file sees one commit
    // (data_version counts commits of other connections).
    Program p(at(2024, 3, 12, 9, 0, 0));
    QVERIFY(p.store.beginBatch());
    for (int i = 0; i < 200; ++i) {
        TaskRecord t = task(TypeRunFile, WayDaily, QStringLiteral("08:00"), QStringLiteral("2024-03-05 08:00:00"));
        t.Tfile = QStringLiteral("/home/u/job");
        (void)p.add(t);
    }
    QVERIFY(p.store.commitBatch());
    ManualClock otherClock(p.clock.now());
    store::Database watcher;
    QVERIFY(watcher.open(p.dir.databasePath(), test::testPassword(), otherClock, store::Database::Mode::OpenExisting));
    const auto before = watcher.dataVersion();
    p.tickFor(1);
    const auto after = watcher.dataVersion();
    QVERIFY(before && after);
    QCOMPARE(*after - *before, qint64(1));
    const auto rows = p.store.allTasksNewestFirst();
    QVERIFY(std::all_of(rows->begin(), rows->end(), [](const TaskRecord &r) {
        return r.TNextDotime == QStringLiteral("2024-03-13 08:00:00") && r.TShowstate == 0;
    }));
}

// A working-day task saved before the year's arrangement was known keeps 1 January 2027, a Friday;
// once the arrangement makes it a holiday, the task moves to the next working day and does not
// ring on the holiday. A task due in the current minute stays for the scan.
void TestDueScan::workdayTasksFollowANewArrangement()
{
    HolidayCalendar::setCurrent({});
    Program p(at(2026, 12, 31, 8, 30, 20));
    TaskRecord clockIn
        = task(TypeReminder, WayWorkdays, QStringLiteral("08:30"), QStringLiteral("2027-01-01 08:30:00"));
    const TaskId waiting = p.add(clockIn);
    clockIn.TNextDotime = QStringLiteral("2026-12-31 08:30:00");
    const TaskId dueNow = p.add(clockIn);
    clockIn.TNextDotime = QStringLiteral("2027-01-01 08:30:00");
    clockIn.TuseYN = 0;
    const TaskId disabled = p.add(clockIn);

    HolidayCalendar arrangement;
    arrangement.setYear(2027, { { QStringLiteral("元旦"), QDate(2027, 1, 1), true } });
    HolidayCalendar::setCurrent(arrangement);
    QVERIFY(refreshWorkdayTasks(p.store, p.clock.now()));

    QCOMPARE(p.store.task(waiting)->TNextDotime, QStringLiteral("2027-01-04 08:30:00"));
    QCOMPARE(p.store.task(dueNow)->TNextDotime, QStringLiteral("2026-12-31 08:30:00"));
    QCOMPARE(p.store.task(disabled)->TNextDotime, QStringLiteral("2027-01-01 08:30:00"));

    p.clock.advanceSeconds(SecondSpan(p.clock.now(), at(2027, 1, 1, 8, 29, 58)));
    p.tickFor(120);
    QVERIFY(!p.view.rings().contains(QStringLiteral("ring %1").arg(waiting)));
    HolidayCalendar::setCurrent({});
}

QTEST_GUILESS_MAIN(TestDueScan)
#include "tst_duescan.moc"
