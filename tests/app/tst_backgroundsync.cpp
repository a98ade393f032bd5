// The running program syncs on its own: after the window is up, not before, and again after the
// user's edits; the account comes from the settings file and the environment's password.

#include "app/velmoraapp.h"
#include "shell/ui/tray.h"
#include "support/apprun.h"
#include "support/radicale.h"
#include "sync/caldavclient.h"
#include "sync/syncengine.h"
#include "sync/syncscheduler.h"
#include "sync/syncsettings.h"

#include <QTest>

#include <optional>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;
using velmora::test::serverResources;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestBackgroundSync : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void syncsAfterStartAndAfterEdits();
};

void TestBackgroundSync::syncsAfterStartAndAfterEdits()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    qputenv(CalDavPasswordVariable, test::Radicale::Password.toUtf8());
    test::AppRun run(at(2026, 12, 16, 9, 0));
    QVERIFY(run.add(dailyTask(u"before start"_s, u"2026-12-16 08:00:00"_s)));
    QVERIFY(writeSyncAccount(run.dir.path(), { server.calendarUrl(), test::Radicale::User.toString() }));

    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    // The window came first: nothing went out while it was being shown (the calendar is not
    // even made yet).
    QVERIFY(run.app->mainWindow()->isVisible());
    QVERIFY(run.app->syncEngine());
    QVERIFY(serverResources(server) <= 0);
    // The tray's tip tells where the sync is, under the date, and loses the line when it is over.
    QStringList tips;
    connect(run.app->syncEngine(), &SyncEngine::progress, this, [&] { tips.append(run.app->tray()->tip()); });
    QTRY_COMPARE_WITH_TIMEOUT(serverResources(server), 1, 30000);
    QTRY_VERIFY(!run.app->syncEngine()->isRunning());
    const QString dateTip = run.app->tray()->tip();
    QVERIFY2(!dateTip.isEmpty() && !dateTip.contains(u"同步"), qPrintable(dateTip));
    QVERIFY2(tips.contains(dateTip + u"\n正在同步：上传 1/1"_s), qPrintable(tips.join(u" | ")));

    run.app->syncScheduler()->setIntervals(200ms, 1h);
    QVERIFY(run.app->store().insertTask(dailyTask(u"added while running"_s, u"2026-12-16 08:00:00"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(serverResources(server), 2, 30000);
    qunsetenv(CalDavPasswordVariable);
}

QTEST_MAIN(TestBackgroundSync)
#include "tst_backgroundsync.moc"
