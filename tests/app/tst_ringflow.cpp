// The whole path of a due task through the running program: the scan opens the reminder
// window, the list row is highlighted and the list locked; the answer reschedules the task,
// clears the row and unlocks the list.

#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "remind/ui/formring.h"
#include "remind/ui/ringwindows.h"
#include "shell/ui/timemain.h"
#include "store/database.h"
#include "support/apprun.h"

#include <QApplication>
#include <QBrush>
#include <QFrame>
#include <QTest>
#include <QTimer>

using namespace velmora;
using velmora::test::at;

namespace {

struct Run : test::AppRun {
    Run()
        : AppRun(at(2024, 3, 5, 21, 59, 59))
    {
    }

    void start()
    {
        [&] { QCOMPARE(AppRun::start(), VelmoraApp::Start::Running); }();
    }

    QBrush band(TaskId id) const
    {
        FormList *list = app->listPanel();
        return list->rowBackground(list->rowOf(id));
    }
};

} // namespace

class TestRingFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void dueReminderRingsAndAcknowledgementReschedules();
    void shutdownCountsDownToThePowerAction();
    void everyBoxComesAboveTheReminders_data();
    void everyBoxComesAboveTheReminders();
    void refusedShutdownIsTold();
    void writeFailuresAreToldOnce();
    void resumeScansAtOnce();
    void taskWrittenByAnotherProgramRingsInItsMinute();
    void hiddenProgramSleeps();
};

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
    run.app->scan().tick();
    QVERIFY(run.rings().isEmpty());

    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);
    QCOMPARE(run.rings()[0]->windowTitle(), QStringLiteral("任务提醒"));
    QVERIFY(!run.app->listPanel()->frame()->isEnabled());
    QCOMPARE(run.band(id).color(), QColor(0, 173, 255));

    // Later ticks in the same minute leave it alone.
    run.clock.advanceSeconds(20);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);

    run.rings()[0]->buttonClicked(3);
    QTRY_VERIFY(run.rings().isEmpty());
    QCOMPARE(run.app->store().task(id)->TNextDotime, QStringLiteral("2024-03-06 22:00:00"));
    QCOMPARE(run.app->store().task(id)->TShowstate, 0);
    QVERIFY(run.app->listPanel()->frame()->isEnabled());
    QVERIFY(run.band(id).style() == Qt::NoBrush || run.band(id).color() == Qt::white);
    QVERIFY(run.power.requests.isEmpty());
}

void TestRingFlow::shutdownCountsDownToThePowerAction()
{
    Run run;
    TaskRecord t = test::dailyTask(QStringLiteral("关机"), QStringLiteral("2024-03-05 22:00:00"));
    t.Ttype = TypeShutdown.toString();
    t.Ttime = QStringLiteral("22:00");
    t.TreDoYN = 30;
    const TaskId id = run.add(t);
    run.start();
    run.clock.advanceSeconds(1);
    run.app->scan().tick();
    QCOMPARE(run.rings().size(), 1);
    FormRing *ring = run.rings()[0];
    for (int second = 0; second < 29; ++second)
        ring->tick();
    QVERIFY(run.power.requests.isEmpty());
    ring->tick();
    QCOMPARE(run.power.requests, QList<PowerKind> { PowerKind::Shutdown });
    QTRY_VERIFY(run.rings().isEmpty());
    QCOMPARE(run.app->store().task(id)->TNextDotime, QStringLiteral("2024-03-06 22:00:00"));
}

void TestRingFlow::everyBoxComesAboveTheReminders_data()
{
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
    Q_EMIT run.power.refused(PowerKind::Shutdown, QStringLiteral("Access denied"));
    // Told after the event that brought the refusal, never in the middle of it.
    QVERIFY(run.prompter.boxes.isEmpty());
    QTRY_COMPARE(run.prompter.boxes.size(), 1);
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
    run.app->store().database().setBusyTimeout(10);
    ManualClock lockClock;
    store::Database blocker;
    QVERIFY(blocker.open(run.dir.databasePath(), run.password, lockClock, store::Database::Mode::OpenExisting));
    QVERIFY(blocker.execute(u"BEGIN IMMEDIATE"));
    for (int second = 0; second < 20; ++second) {
        run.clock.advanceSeconds(1);
        run.app->scan().tick();
        QTest::qWait(0);
    }
    QCOMPARE(run.app->rings()->board().count(), 10);
    QTRY_COMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].text, ScanUnsavedMessage.toString());
    (void)blocker.execute(u"ROLLBACK");
}

void TestRingFlow::resumeScansAtOnce()
{
    Run run;
    TaskRecord t = test::dailyTask(QStringLiteral("喝水"), QStringLiteral("2024-03-05 23:00:00"));
    t.Ttime = QStringLiteral("23:00");
    (void)run.add(t);
    run.start();
    run.app->scan().tick();
    run.clock.sleep(8 * 3600);
    // The scan sleeps till the next quarter: the resume itself brings the late reminder.
    Q_EMIT run.sleepMonitor.resumed();
    QTRY_COMPARE(run.rings().size(), 1);
}

void TestRingFlow::taskWrittenByAnotherProgramRingsInItsMinute()
{
    Run run;
    run.start();
    QTRY_VERIFY(run.app->waker().plannedSleepMs() > 0);
    run.clock.advanceSeconds(31); // 22:00:30, asleep till 22:15
    TaskStore other(run.clock);
    QVERIFY(other.open(run.dir.databasePath(), run.password));
    TaskRecord t = test::dailyTask(QStringLiteral("喝水"), QStringLiteral("2024-03-05 22:00:00"));
    t.Ttime = QStringLiteral("22:00");
    (void)other.insertTask(t);
    QTRY_COMPARE_WITH_TIMEOUT(run.rings().size(), 1, 3000);
}

void TestRingFlow::hiddenProgramSleeps()
{
    Run run;
    QCOMPARE(run.AppRun::start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    QTRY_VERIFY(run.app->waker().plannedSleepMs() > 0);
    // Nothing ticks on its own: every timer that runs is a single sleep towards a moment.
    QList<QTimer *> timers = run.app->findChildren<QTimer *>();
    timers += run.app->mainWindow()->findChildren<QTimer *>();
    for (const QTimer *timer : std::as_const(timers))
        QVERIFY2(!timer->isActive() || timer->isSingleShot(), qPrintable(timer->objectName()));
    const auto *seconds = run.app->mainWindow()->findChild<QTimer *>(QStringLiteral("Timer0"));
    QVERIFY(!seconds->isActive());
    // The seconds clock runs while the window can be seen, and stops again when it is hidden.
    run.app->mainWindow()->toggle();
    QTRY_VERIFY(seconds->isActive());
    const QString before = run.app->mainWindow()->clockCaptionText();
    run.clock.advanceSeconds(1);
    QTRY_VERIFY(run.app->mainWindow()->clockCaptionText() != before);
    run.app->mainWindow()->toggle();
    QTRY_VERIFY(!seconds->isActive());
}

QTEST_MAIN(TestRingFlow)
#include "tst_ringflow.moc"
