// The whole path of a due task through the running program: the scan opens the reminder
// window, the list row is highlighted and the list locked; the answer reschedules the task,
// clears the row and unlocks the list. Several at once: windows side by side, or one list of the
// missed ones at start-up, with one sound, answered all at once exactly as one by one.

#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "remind/ui/formring.h"
#include "remind/ui/formringlist.h"
#include "remind/ui/ringwindows.h"
#include "shell/ui/timemain.h"
#include "store/database.h"
#include "support/apprun.h"
#include "support/failingwrites.h"
#include "support/ringwindow.h"

#include <QApplication>
#include <QBrush>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;
using velmora::test::at;

namespace {

// Fixture for every test here: an AppRun whose clock starts at 2024-03-05 21:59:59, one second
// before the 22:00 the tasks use. A single advanceSeconds(1) therefore lands exactly on the due
// moment.
struct Run : test::AppRun {
    Run()
        : AppRun(at(2024, 3, 5, 21, 59, 59))
    {
    }

    void start()
    {
        // QCOMPARE returns from its function on failure, which needs a void function, so it sits
        // in a lambda. A start that does not reach Running is recorded as a failure and start()
        // simply returns.
        [&] { QCOMPARE(AppRun::start(), VelmoraApp::Start::Running); }();
    }

    // Background brush of the task's row, found by id through rowOf; the tests read its colour to
    // tell a highlighted row from a cleared one.
    QBrush band(TaskId id) const
    {
        FormList *list = app->listPanel();
        return list->rowBackground(list->rowOf(id));
    }

    // Column 5 of the task's row holds the status text that the tests compare against the scan's
    // status words.
    QString rowStatus(TaskId id) const
    {
        FormList *list = app->listPanel();
        return list->rowText(list->rowOf(id), 5);
    }

    // The list counts as locked when its frame is disabled.
    bool listLocked() const { return !app->listPanel()->frame()->isEnabled(); }

    // Every column of every task, one line each: what the store holds.
    QStringList rows()
    {
        // Lets two runs be compared store against store, as the all-at-once and one-by-one answers
        // are.
        QStringList out;
        // If the read yields no value, value_or turns it into an empty list, so rows() returns
        // nothing instead of dereferencing an empty optional.
        for (const TaskRecord &t : app->store().allTasksNewestFirst().value_or(std::vector<TaskRecord> {})) {
            // Every field is joined with '|' in one fixed order, so two stores filled the same way
            // compare line by line with a single QCOMPARE.
            out.append(QStringList { QString::number(t.ID), t.Tname, t.Ttype, QString::number(t.Tway), t.Ttime,
                t.Tstartdate, QString::number(t.TendYN), t.Tenddate, QString::number(t.Tspace), t.Tspace2,
                QString::number(t.TreDoYN), QString::number(t.TreDotime), t.TreDotimetag,
                QString::number(t.TreDoStopYN), t.TreDoStoptime, t.Tsound, t.Tbody, QString::number(t.TuseYN),
                QString::number(t.TloseDo), t.TNextDotime, QString::number(t.TShowstate) }
                           .join(u'|'));
        }
        return out;
    }
};

// Forty daily reminders at 08:00, each with a sound, missed while the program was not running.
QList<TaskId> addMissedDaily(Run &run)
{
    // Due at 08:00 on the fixture's day while the clock reads 21:59:59, so all forty are already
    // past when the program starts.
    QList<TaskId> ids;
    for (int i = 0; i < 40; ++i) {
        TaskRecord t = test::dailyTask(QStringLiteral("每日%1").arg(i + 1), QStringLiteral("2024-03-05 08:00:00"));
        t.Ttime = QStringLiteral("08:00");
        t.TloseDo = 1;
        // Each task gets its own sound file, so the recorded plays show which one was played. For
        // example, task 1's "App.Path\Sound\1.wav" is expected to play as the run folder plus
        // "/Sound/1.wav".
        t.Tsound = QStringLiteral("App.Path\\Sound\\%1.wav").arg(i + 1);
        ids.append(run.add(t));
    }
    return ids;
}

} // namespace

// QtTest runs each private slot as one test and calls cleanup() after each; a slot ending in _data
// supplies the rows for the slot of the same name.
class TestRingFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void dueReminderRingsAndAcknowledgementReschedules();
    void twoDueTogetherAreBothVisible();
    void missedAtStartUpRingInOneList();
    void snoozedRowReadsAsAfterAReload();
    void listStaysLockedWhileAnyRings();
    void shutdownCountsDownToThePowerAction();
    void everyBoxComesAboveTheReminders_data();
    void everyBoxComesAboveTheReminders();
    void refusedShutdownIsTold();
    void writeFailuresAreToldOnce();
    void snoozeOnAnImmutableStoreRingsAgainWithoutTalkOfDamage_data();
    void snoozeOnAnImmutableStoreRingsAgainWithoutTalkOfDamage();
    void unreadableRowsAreToldOnce();
    void resumeScansAtOnce();
    void taskWrittenByAnotherProgramRingsInItsMinute();
    void hiddenProgramSleeps();
};

// Closes every window a test left open, then qWait(0) lets those close events run before the next
// test builds its own Run.
void TestRingFlow::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QTest::qWait(0);
}

void TestRingFlow::dueReminderRingsAndAcknowledgementReschedules()
{
    Run run;
    TaskRecord t = test::dailyTask(QStringLiteral("喝水"), QStringLiteral("2024-03-05 22:00:00"));
    t.Ttime = QStringLiteral("22:00");
    const TaskId id = run.add(t);
    run.start();
    // A tick at 21:59:59 comes one second before the task's 22:00:00, so nothing may ring yet.
    run.app->scan().tick();
    QVERIFY(run.rings().isEmpty());

    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    // At exactly 22:00:00 one reminder window opens.
    QCOMPARE(run.rings().size(), 1);
    QCOMPARE(run.rings()[0]->windowTitle(), QStringLiteral("任务提醒"));
    QVERIFY(!run.app->listPanel()->frame()->isEnabled());
    // The due task's row is highlighted in this colour while its window is open.
    QCOMPARE(run.band(id).color(), QColor(0, 173, 255));

    // Later ticks in the same minute leave it alone.
    run.clock.advanceSeconds(20);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);

    // Button 3 is the answer this test uses to acknowledge the reminder.
    run.rings()[0]->buttonClicked(3);
    // QTRY because the window goes away through the event loop, not inside buttonClicked.
    QTRY_VERIFY(run.rings().isEmpty());
    // A daily task moves on by one day, from 2024-03-05 22:00:00 to 2024-03-06 22:00:00, and its
    // shown state returns to 0.
    QCOMPARE(run.app->store().task(id)->TNextDotime, QStringLiteral("2024-03-06 22:00:00"));
    QCOMPARE(run.app->store().task(id)->TShowstate, 0);
    QVERIFY(run.app->listPanel()->frame()->isEnabled());
    // A cleared row may have no brush at all or a white one; either counts as not highlighted.
    QVERIFY(run.band(id).style() == Qt::NoBrush || run.band(id).color() == Qt::white);
    // An ordinary reminder asks for no power action.
    QVERIFY(run.power.requests.isEmpty());
}

void TestRingFlow::twoDueTogetherAreBothVisible()
{
    Run run;
    for (const QString &name : { QStringLiteral("喝水"), QStringLiteral("站起来走走") }) {
        TaskRecord t = test::dailyTask(name, QStringLiteral("2024-03-05 22:00:00"));
        t.Ttime = QStringLiteral("22:00");
        (void)run.add(t);
    }
    run.start();
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    const QList<FormRing *> rings = run.rings();
    QCOMPARE(rings.size(), 2);
    // Two windows opened by the same tick must be placed so that their frames do not overlap.
    QVERIFY(!rings[0]->frameGeometry().intersects(rings[1]->frameGeometry()));
}

void TestRingFlow::missedAtStartUpRingInOneList()
{
    // Answered all at once...
    QStringList played;
    Run all;
    int players = 0;
    // Every player the program creates gets the next number and writes its calls into played, so
    // the test sees both what was played and how many players there were.
    all.sounds = [&] { return std::make_unique<test::RecordingSound>(played, ++players); };
    const QList<TaskId> ids = addMissedDaily(all);
    all.start();
    // The first look after the start finds them all: one list, oldest first, no window each.
    QTRY_VERIFY(all.app->rings()->list());
    FormRingList *list = all.app->rings()->list();
    // The list holds the ids in the order they were added, which is oldest first.
    QCOMPARE(list->listedIds(), ids);
    QCOMPARE(list->windowTitle(), QStringLiteral("错过的提醒"));
    QVERIFY(all.rings().isEmpty());
    // Forty missed tasks give one sound only: the first task's, from player 1, with its path
    // resolved into the run folder.
    QCOMPARE(played, QStringList { QStringLiteral("1 play ") + all.dir.path() + QStringLiteral("/Sound/1.wav") });
    QCOMPARE(players, 1);
    // The list stays locked while the missed list is open, just as it does for single windows.
    QVERIFY(all.listLocked());
    list->findChild<QPushButton *>(QStringLiteral("AcknowledgeAll"))->click();
    QVERIFY(all.app->rings()->board().isEmpty());
    QVERIFY(!all.listLocked());
    // Acknowledging everything stops the one player.
    QCOMPARE(played.last(), QStringLiteral("1 stop"));

    // ...and one by one, line after line, on a store of its own.
    Run single;
    (void)addMissedDaily(single);
    single.start();
    QTRY_VERIFY(single.app->rings()->list());
    // The tree inside the missed list; each Return answers the current line.
    QTreeWidget *lines = single.app->rings()->list()->list();
    // Forty key presses for forty lines: an empty board afterwards shows that each press answered
    // exactly one line.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(lines, Qt::Key_Return);
    QVERIFY(single.app->rings()->board().isEmpty());

    // Both ways of answering must leave identical stores, column by column.
    QCOMPARE(all.rows(), single.rows());
    const TaskRecord first = *all.app->store().task(ids[0]);
    QCOMPARE(first.TNextDotime, QStringLiteral("2024-03-06 08:00:00"));
    QCOMPARE(first.TShowstate, 0);
}

void TestRingFlow::snoozedRowReadsAsAfterAReload()
{
    Run run;
    TaskRecord t = test::dailyTask(QStringLiteral("交房租"), QStringLiteral("2024-03-05 22:00:00"));
    // A one-time task, so its status follows the rule for finished tasks once its time is reached.
    t.Tway = WayOnce;
    t.Ttime = QStringLiteral("22:00");
    t.Tstartdate = QStringLiteral("2024-03-05");
    const TaskId id = run.add(t);
    run.start();
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);
    // Its time has come: the scan's rule says finished.
    QCOMPARE(run.rowStatus(id), QStringLiteral("已完成"));

    // The action named Lwait10 is the snooze that this test triggers.
    run.rings()[0]->findChild<QAction *>(QStringLiteral("Lwait10"))->trigger();
    const QString shown = run.rowStatus(id);
    QCOMPARE(shown, QStringLiteral("执行中"));
    // Showing the list panel again rebuilds its rows, and the rebuilt status must match what was
    // shown before the rebuild.
    run.app->mainWindow()->ShowPanel(Panel::List);
    QCOMPARE(run.rowStatus(id), shown);
}

void TestRingFlow::listStaysLockedWhileAnyRings()
{
    Run run;
    QList<TaskId> ids;
    for (const QString &name : { QStringLiteral("喝水"), QStringLiteral("站起来走走") }) {
        TaskRecord t = test::dailyTask(name, QStringLiteral("2024-03-05 22:00:00"));
        t.Ttime = QStringLiteral("22:00");
        ids.append(run.add(t));
    }
    run.start();
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QVERIFY(run.listLocked());
    // A list made afresh while they ring (back from the editor) is locked too.
    run.app->mainWindow()->ShowPanel(Panel::Editor);
    run.app->mainWindow()->ShowPanel(Panel::List);
    QVERIFY(run.listLocked());
    // After the first answer the second task still rings, so the list stays locked.
    run.app->rings()->acknowledge(ids[0]);
    QVERIFY(run.listLocked());
    run.app->rings()->acknowledge(ids[1]);
    QVERIFY(!run.listLocked());
}

void TestRingFlow::shutdownCountsDownToThePowerAction()
{
    Run run;
    TaskRecord t = test::dailyTask(QStringLiteral("关机"), QStringLiteral("2024-03-05 22:00:00"));
    t.Ttype = TypeShutdown.toString();
    t.Ttime = QStringLiteral("22:00");
    // With TreDoYN at 30, the countdown asks for the power action on the window's 30th tick and
    // not before.
    t.TreDoYN = 30;
    const TaskId id = run.add(t);
    run.start();
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);
    FormRing *ring = run.rings()[0];
    // Each call to ring->tick() stands for one second of the countdown, so the test needs no real
    // waiting.
    for (int second = 0; second < 29; ++second)
        ring->tick();
    QVERIFY(run.power.requests.isEmpty());
    ring->tick();
    QCOMPARE(run.power.requests, QList<PowerKind> { PowerKind::Shutdown });
    QTRY_VERIFY(run.rings().isEmpty());
    // The shutdown task is rescheduled a day on, just as an acknowledged reminder is.
    QCOMPARE(run.app->store().task(id)->TNextDotime, QStringLiteral("2024-03-06 22:00:00"));
}

void TestRingFlow::everyBoxComesAboveTheReminders_data()
{
    // Menu items whose message boxes can open while a reminder window is up.
    QTest::addColumn<QString>("menuItem");

    QTest::newRow("update check") << "Mupdate";
    QTest::newRow("exit") << "Mexit";
}

void TestRingFlow::everyBoxComesAboveTheReminders()
{
    QFETCH(QString, menuItem);
    Run run;
    TaskRecord t = test::dailyTask(QStringLiteral("喝水"), QStringLiteral("2024-03-05 22:00:00"));
    t.Ttime = QStringLiteral("22:00");
    (void)run.add(t);
    run.start();
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);
    FormRing *ring = run.rings()[0];
    QVERIFY(ring->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    bool ringOnTopWhileAsked = true;
    // whileOpen runs while the box is open, recording whether the reminder window still had the
    // stay-on-top flag at that moment.
    run.prompter.whileOpen = [&] { ringOnTopWhileAsked = ring->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    run.app->mainMenuAction(menuItem)->trigger();
    QCOMPARE(run.prompter.boxes.size(), 1);
    QVERIFY(!ringOnTopWhileAsked);
    // Answered (No): the reminder is on top again.
    QVERIFY(ring->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestRingFlow::refusedShutdownIsTold()
{
    Run run;
    run.start();
    // The refusal carries the system's reason string, which the message must include.
    Q_EMIT run.power.refused(PowerKind::Shutdown, QStringLiteral("Access denied"));
    // Told after the event that brought the refusal, never in the middle of it.
    QVERIFY(run.prompter.boxes.isEmpty());
    QTRY_COMPARE(run.prompter.boxes.size(), 1);
    // The box text is whatever powerRefusedMessage builds from the kind of action and the reason.
    QCOMPARE(run.prompter.boxes[0].text, powerRefusedMessage(PowerKind::Shutdown, QStringLiteral("Access denied")));
    QVERIFY(run.prompter.boxes[0].text.contains(QStringLiteral("关闭计算机")));
}

void TestRingFlow::writeFailuresAreToldOnce()
{
    // Another program holds the store's write lock: ten overdue tasks over many ticks give one
    // message, and each task rings once.
    Run run;
    for (int i = 0; i < 10; ++i) {
        TaskRecord t = test::dailyTask(QStringLiteral("任务%1").arg(i), QStringLiteral("2024-03-05 22:00:00"));
        t.Ttime = QStringLiteral("22:00");
        (void)run.add(t);
    }
    run.start();
    // A 10 ms busy timeout makes each blocked write fail quickly instead of stalling every tick.
    run.app->store().database().setBusyTimeout(10);
    // The blocker is a second connection to the same file and password, with a clock of its own.
    ManualClock lockClock;
    store::Database blocker;
    QVERIFY(blocker.open(run.dir.databasePath(), run.password, lockClock, store::Database::Mode::OpenExisting));
    // BEGIN IMMEDIATE takes the write lock at once and holds it until the ROLLBACK at the end.
    QVERIFY(blocker.execute(u"BEGIN IMMEDIATE"));
    // Twenty one-second ticks, each followed by an event pass so that any deferred box could
    // appear.
    for (int second = 0; second < 20; ++second) {
        run.clock.advanceSeconds(1);
        run.app->scan().tick();
        QTest::qWait(0);
    }
    // All ten ring even though none of their writes gets through.
    QCOMPARE(run.app->rings()->board().count(), 10);
    // One message in total, not one per task or per tick.
    QTRY_COMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].text, ScanUnsavedMessage.toString());
    (void)blocker.execute(u"ROLLBACK");
}

void TestRingFlow::snoozeOnAnImmutableStoreRingsAgainWithoutTalkOfDamage_data()
{
    QTest::addColumn<bool>("immutableFile");

    QTest::newRow("immutable file") << true;
    // The same refusal in SQLite's own file layer, which needs no root.
    QTest::newRow("failing page writes") << false;
}

void TestRingFlow::snoozeOnAnImmutableStoreRingsAgainWithoutTalkOfDamage()
{
    QFETCH(bool, immutableFile);
    // Marking a file immutable needs root, so without it only the page-write row runs.
    if (immutableFile && ::geteuid() != 0)
        QSKIP("making a file immutable needs root");
    // Outlives the program's connection, which goes through it.
    std::optional<test::FailingWrites> failing;
    Run run;
    // Emplaced only after Run exists, because the database path comes from run.dir.
    failing.emplace(run.dir.databasePath());
    QVERIFY(failing->ok());
    TaskRecord t = test::dailyTask(QStringLiteral("喝水"), QStringLiteral("2024-03-05 22:00:00"));
    t.Ttime = QStringLiteral("22:00");
    const TaskId id = run.add(t);
    run.start();
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);

    std::optional<test::Unwritable> immutable;
    // Writes are refused only after the reminder has opened, so the start and the ring succeed and
    // only the snooze's write fails.
    if (immutableFile) {
        immutable.emplace(run.dir.databasePath());
        QVERIFY(immutable->ok());
    } else {
        failing->setFailing(true);
    }
    // The action named Lwait5 is the snooze whose write is refused here.
    run.rings()[0]->findChild<QAction *>(QStringLiteral("Lwait5"))->trigger();
    QTRY_VERIFY(run.rings().isEmpty());
    int opened = 0;
    // 360 one-second ticks cover six minutes; opened keeps the 1-based second of the first tick
    // that shows a visible window.
    for (int second = 0; second < 6 * 60; ++second) {
        run.clock.advanceSeconds(1);
        run.app->scan().tick();
        if (!run.rings().isEmpty() && run.rings()[0]->isVisible() && opened == 0)
            opened = second + 1;
    }
    // Due at 22:05:00, rung in that minute, and once.
    QVERIFY2(opened >= 5 * 60 && opened < 5 * 60 + 60, qPrintable(QString::number(opened)));
    QCOMPARE(run.rings().size(), 1);
    // The task still reads back whole from the store.
    QCOMPARE(run.app->store().task(id)->Tname, QStringLiteral("喝水"));
    // The daily copy's check of every page finds nothing wrong.
    QVERIFY(run.app->store().checkIntact());
    run.app->scan().tick();
    QTRY_VERIFY(!run.prompter.boxes.isEmpty());
    // One more event pass, so that a corruption box shown after the snooze box would also be
    // collected.
    QTest::qWait(0);
    QStringList texts;
    for (const auto &box : std::as_const(run.prompter.boxes))
        texts.append(box.text);
    QVERIFY(texts.contains(SnoozeUnsavedMessage.toString()));
    QVERIFY(!texts.contains(StoreCorruptMessage.toString()));
}

void TestRingFlow::unreadableRowsAreToldOnce()
{
    Run run;
    QList<TaskId> ids;
    for (const QString &name : { QStringLiteral("旧格式"), QStringLiteral("喝水"), QStringLiteral("太大") }) {
        TaskRecord t = test::dailyTask(name, QStringLiteral("2024-03-05 22:00:00"));
        t.Ttime = QStringLiteral("22:00");
        ids.append(run.add(t));
    }
    // Values are written straight into the table, past TaskStore, so that two of the three rows
    // can no longer be read as tasks.
    QVERIFY(test::alterStore(run.dir.databasePath(),
        { QStringLiteral("UPDATE timedata SET Tway=9 WHERE ID=%1").arg(ids[0]),
            QStringLiteral("UPDATE timedata SET TreDotime=4294967301 WHERE ID=%1").arg(ids[2]) }));
    run.start();
    // Shown so in the list before it is due, and never as running.
    QCOMPARE(run.rowStatus(ids[0]), QStringLiteral("无法读取"));
    QCOMPARE(run.rowStatus(ids[2]), QStringLiteral("无法读取"));
    // Ninety seconds carry the clock from 22:00:00 through the due minute and into the next.
    for (int second = 0; second < 90; ++second) {
        run.clock.advanceSeconds(1);
        run.app->scan().tick();
        QTest::qWait(0);
    }
    // Only the readable task rings; the other two are skipped.
    QCOMPARE(run.rings().size(), 1);
    // Both unreadable tasks are named in one box, in the order they were added.
    QTRY_COMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(
        run.prompter.boxes[0].text, QStringLiteral("任务“旧格式”无法读取，已跳过。\n任务“太大”无法读取，已跳过。"));
    QCOMPARE(run.rowStatus(ids[0]), QStringLiteral("无法读取"));
    // A look that finds more than a box can name counts the rest.
    QStringList many;
    // Two names more than a box lists, so the message must end by counting those 2.
    for (int i = 0; i < UnreadableTasksNamed + 2; ++i)
        many.append(QString::number(i));
    QVERIFY(unreadableTasksMessage(many).endsWith(QStringLiteral("另有 2 个任务无法读取，已跳过。")));
}

void TestRingFlow::resumeScansAtOnce()
{
    Run run;
    TaskRecord t = test::dailyTask(QStringLiteral("喝水"), QStringLiteral("2024-03-05 23:00:00"));
    t.Ttime = QStringLiteral("23:00");
    (void)run.add(t);
    run.start();
    run.app->scan().tick();
    // Sleeping 8 * 3600 seconds carries the clock from 21:59:59 past the 23:00 due time without
    // any tick in between.
    run.clock.sleep(8 * 3600);
    // The scan sleeps till the next quarter: the resume itself brings the late reminder.
    Q_EMIT run.sleepMonitor.resumed();
    QTRY_COMPARE(run.rings().size(), 1);
}

void TestRingFlow::taskWrittenByAnotherProgramRingsInItsMinute()
{
    Run run;
    run.start();
    // Waits until the waker has planned a sleep, so the task is written while the program is
    // asleep.
    QTRY_VERIFY(run.app->waker().plannedSleepMs() > 0);
    run.clock.advanceSeconds(31); // 22:00:30, asleep till 22:15
    // A separate TaskStore on the same file stands for the other program writing the task.
    TaskStore other(run.clock);
    QVERIFY(other.open(run.dir.databasePath(), run.password));
    TaskRecord t = test::dailyTask(QStringLiteral("喝水"), QStringLiteral("2024-03-05 22:00:00"));
    t.Ttime = QStringLiteral("22:00");
    (void)other.insertTask(t);
    // Due at 22:00 and written at 22:00:30, the task must still ring within three seconds.
    QTRY_COMPARE_WITH_TIMEOUT(run.rings().size(), 1, 3000);
}

void TestRingFlow::hiddenProgramSleeps()
{
    Run run;
    // Started with /a, so the main window stays hidden.
    QCOMPARE(run.AppRun::start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    QTRY_VERIFY(run.app->waker().plannedSleepMs() > 0);
    // Nothing ticks on its own: every timer that runs is a single sleep towards a moment.
    QList<QTimer *> timers = run.app->findChildren<QTimer *>();
    timers += run.app->mainWindow()->findChildren<QTimer *>();
    for (const QTimer *timer : std::as_const(timers))
        QVERIFY2(!timer->isActive() || timer->isSingleShot(), qPrintable(timer->objectName()));
    // Timer0 is the main window's seconds timer, idle while the window is hidden.
    const auto *seconds = run.app->mainWindow()->findChild<QTimer *>(QStringLiteral("Timer0"));
    QVERIFY(!seconds->isActive());
    // The seconds clock runs while the window can be seen, and stops again when it is hidden.
    run.app->mainWindow()->toggle();
    QTRY_VERIFY(seconds->isActive());
    const QString before = run.app->mainWindow()->clockCaptionText();
    run.clock.advanceSeconds(1);
    // After one more second the caption must show the new time.
    QTRY_VERIFY(run.app->mainWindow()->clockCaptionText() != before);
    run.app->mainWindow()->toggle();
    QTRY_VERIFY(!seconds->isActive());
}

QTEST_MAIN(TestRingFlow)
#include "tst_ringflow.moc"
