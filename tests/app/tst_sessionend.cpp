// The program itself, ended by a signal as a session's end (SIGTERM), Ctrl+C (SIGINT) or a closed
// terminal (SIGHUP) ends it: it stops as Exit stops it, without the question. It exits with status
// 0 rather than dying of the signal, takes its instance socket and lock away, leaves its store
// closed and whole, and writes nothing the user did not choose: autostart stays as it was, and a
// first-start question the session's end closed is asked again next time.

#include "platform/linux/localsocketchannel.h"
#include "platform/linux/lockfileinstancelock.h"
#include "store/inifile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace velmora;
using namespace Qt::StringLiterals;

class TestSessionEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalEndsTheRunCleanly_data();
    void signalEndsTheRunCleanly();
};

void TestSessionEnd::signalEndsTheRunCleanly_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("firstStart");

    QTest::newRow("SIGTERM, autostart turned off earlier") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    // The first start's question is open (the platform has nobody to answer it).
    QTest::newRow("SIGTERM while the first start asks") << int(SIGTERM) << true;
}

void TestSessionEnd::signalEndsTheRunCleanly()
{
    QFETCH(int, number);
    QFETCH(bool, firstStart);

    QTemporaryDir root;
    const QString data = root.filePath(u"data"_s);
    const QString tmp = root.filePath(u"tmp"_s);
    const QString runtime = root.filePath(u"run"_s);
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(tmp) && QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    if (!firstStart)
        QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, u"1"_s, data));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELMORA_HOME"_s, data);
    env.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
    // The instance socket is made in the session's runtime folder, where the test can look for
    // it; nothing goes to the temporary folder.
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"TMPDIR"_s, tmp);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"VELMORA_POWER_ACTION"_s, u"dry-run"_s);
    // No desktop's bus: nothing of this run reaches the machine's session.
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root.filePath(u"no-bus"_s));
    env.remove(u"VELMORA_LANG"_s);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_BINARY), {});
    QVERIFY(program.waitForStarted());

    // Up once it answers later launches.
    const QString socket = QDir(runtime).filePath(QFileInfo(LocalSocketChannel::serverName(data)).fileName());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
    QCOMPARE(::kill(pid_t(program.processId()), number), 0);
    QVERIFY(program.waitForFinished(20000));
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, errors.constData());
    QCOMPARE(program.exitCode(), 0);

    QVERIFY(!QFile::exists(socket));
    QCOMPARE(QDir(tmp).entryList({ u"velmora*"_s }, QDir::AllEntries | QDir::System), QStringList());
    LockFileInstanceLock lock(data);
    QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
    // Closed whole: no journal of an unfinished write is left, and the store opens as at any start.
    for (const QString &journal : { u"-journal"_s, u"-wal"_s })
        QVERIFY(!QFile::exists(QDir(data).filePath(u"Pro_mdbs/TavorinMDB.mdb"_s + journal)));
    const ManualClock clock;
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(data, test::testPassword()), StoreOpening::Opened);
    // Nothing switched on that the user did not choose; an unanswered first start stays one.
    QVERIFY(!QFile::exists(root.filePath(u"config/autostart/velmora.desktop"_s)));
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, data), firstStart ? QString() : u"1"_s);
}

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
