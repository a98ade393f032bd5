// `velmora --sync` as a user runs it from a terminal or a timer: the real program, no display,
// against a private Radicale.

#include "platform/clock.h"
#include "store/taskstore.h"
#include "support/radicale.h"
#include "support/testsupport.h"
#include "sync/caldavclient.h"
#include "sync/syncsettings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace velmora;
using velmora::test::serverResources;
using namespace Qt::StringLiterals;

namespace {

struct SyncRun {
    int exitCode = -1;
    QString out;
    QString err;
};

SyncRun runSync(const QString &home, const QString &password, const QStringList &extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"VELMORA_DB_PASSWORD"_s,
             u"VELMORA_LANG"_s, u"DBUS_SESSION_BUS_ADDRESS"_s })
        env.remove(name);
    env.insert(u"VELMORA_HOME"_s, home);
    env.insert(u"VELMORA_POWER_ACTION"_s, u"dry-run"_s);
    env.insert(QString::fromLatin1(CalDavPasswordVariable), password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_BINARY), QStringList { u"--sync"_s } + extra);
    SyncRun run;
    if (!p.waitForFinished(60000))
        return run;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

} // namespace

class TestSyncCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void syncsAndExitsZero();
    void failureExitsNonZeroWithItsReason_data();
    void failureExitsNonZeroWithItsReason();
};

void TestSyncCommand::syncsAndExitsZero()
{
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    QTemporaryDir home;
    QVERIFY(writeSyncAccount(home.path(), { server.calendarUrl(), test::Radicale::User.toString() }));
    // The first run makes the store, as the program's first start would.
    SyncRun run = runSync(home.path(), test::Radicale::Password.toString());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(u"同步完成"_s), qPrintable(run.out + run.err));
    {
        const ManualClock clock(test::at(2026, 12, 16, 9, 0));
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(home.path(), DefaultDatabasePassword.toUtf8()), StoreOpening::Opened);
        QVERIFY(store.insertTask(test::dailyTask(u"from the terminal"_s, u"2026-12-17 08:00:00"_s)));
    }
    run = runSync(home.path(), test::Radicale::Password.toString());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out.count(u'\n'), 1);
    QCOMPARE(serverResources(server), 1);
}

void TestSyncCommand::failureExitsNonZeroWithItsReason_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("serverRunning");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("refused password") << true << u"wrong"_s << true << QStringList() << 1;
    QTest::newRow("server unreachable") << true << test::Radicale::Password.toString() << false << QStringList() << 1;
    QTest::newRow("not configured") << false << test::Radicale::Password.toString() << true << QStringList() << 1;
    QTest::newRow("stray argument") << true << test::Radicale::Password.toString() << true << QStringList { u"now"_s }
                                    << 2;
}

void TestSyncCommand::failureExitsNonZeroWithItsReason()
{
    QFETCH(bool, configured);
    QFETCH(QString, password);
    QFETCH(bool, serverRunning);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    test::Radicale server;
    QVERIFY2(server.ok(), qPrintable(server.errorOutput()));
    if (!serverRunning)
        server.stop();
    QTemporaryDir home;
    if (configured)
        QVERIFY(writeSyncAccount(home.path(), { server.calendarUrl(), test::Radicale::User.toString() }));
    const SyncRun run = runSync(home.path(), password, extra);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.trimmed().isEmpty());
}

QTEST_GUILESS_MAIN(TestSyncCommand)
#include "tst_synccommand.moc"
