// The whole path of a due task through the running program: the scan opens the reminder
// window, the list row is highlighted and the list locked; the answer reschedules the task,
// clears the row and unlocks the list.

#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "remind/ui/formring.h"
#include "shell/ui/timemain.h"
#include "support/apprun.h"

#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QTreeWidget>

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
        return list->list()->topLevelItem(list->rowOf(id) - 1)->background(1);
    }
};

} // namespace

class TestRingFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void dueReminderRingsAndAcknowledgementReschedules();
    void shutdownCountsDownToThePowerAction();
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

QTEST_MAIN(TestRingFlow)
#include "tst_ringflow.moc"
