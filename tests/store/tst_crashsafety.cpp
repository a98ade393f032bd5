// A writer killed at any moment leaves a store that opens, passes the integrity check and
// holds every write whose commit had returned; a scan tick killed half way leaves the store as
// it was before the tick, or as the whole tick left it.

#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <csignal>

using namespace velmora;

class TestCrashSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLosesNoCommittedTask();
    void killedScanLeavesNoHalfTick();
};

void TestCrashSafety::killedWriterLosesNoCommittedTask()
{
    test::AppDirFixture dir;
    QRandomGenerator random(20261215);
    QSet<QString> committed;
    constexpr int Rounds = 40;
    for (int round = 0; round < Rounds; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), { dir.databasePath(), QStringLiteral("r%1-").arg(round) });
        QVERIFY(writer.waitForStarted());
        // Kill at a random moment: sometimes while opening (the key derivation and the check take
        // some 150 ms), mostly in the middle of writes.
        QTest::qWait(int(random.bounded(50, 500)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                committed.insert(QString::fromUtf8(line));
        }

        ManualClock clock;
        TaskStore store(clock);
        QVERIFY2(store.open(dir.databasePath(), test::testPassword()), qPrintable(store.errorString()));
        auto check = store.database().prepare(u"PRAGMA integrity_check");
        QCOMPARE(check.step(), store::Statement::Step::Row);
        QCOMPARE(check.text(0), QStringLiteral("ok"));
        const auto rows = store.allTasksNewestFirst();
        QVERIFY(rows);
        QSet<QString> stored;
        for (const TaskRecord &t : *rows)
            stored.insert(t.Tname);
        const QSet<QString> lost = committed - stored;
        QVERIFY2(lost.isEmpty(), qPrintable(QStringList(lost.values()).join(u',')));
    }
    // The rounds must have written something, or the test proved nothing.
    QVERIFY(committed.size() > Rounds);
    qInfo("%lld committed tasks survived %d kills", qint64(committed.size()), Rounds);
}

void TestCrashSafety::killedScanLeavesNoHalfTick()
{
    test::AppDirFixture dir;
    {
        ManualClock clock;
        TaskStore store(clock);
        QVERIFY(store.open(dir.databasePath(), test::testPassword()));
        QVERIFY(store.beginBatch());
        for (int i = 0; i < 300; ++i) {
            TaskRecord t = test::dailyTask(QStringLiteral("job %1").arg(i), QStringLiteral("2024-03-05 08:00:00"));
            t.Ttype = TypeRunFile.toString();
            t.Tfile = QStringLiteral("/dev/null");
            QVERIFY(store.insertTask(t));
        }
        QVERIFY(store.commitBatch());
    }
    const QSet<QString> whole { u"0 2024-03-05 08:00:00"_qs, u"0 2024-03-13 08:00:00"_qs };
    QRandomGenerator random(20261216);
    QHash<QString, int> seen;
    constexpr int Rounds = 30;
    for (int round = 0; round < Rounds; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), { dir.databasePath(), u"-"_qs, u"scan"_qs });
        QVERIFY(writer.waitForStarted());
        QTest::qWait(int(random.bounded(30, 400)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        ManualClock clock;
        TaskStore store(clock);
        QVERIFY2(store.open(dir.databasePath(), test::testPassword()), qPrintable(store.errorString()));
        QSet<QString> states;
        const auto rows = store.allTasksNewestFirst();
        QVERIFY(rows);
        for (const TaskRecord &t : *rows)
            states.insert(QString::number(t.TShowstate) + u' ' + t.TNextDotime);
        // Every row in one state: before the tick (overdue, unmarked) or after it (tomorrow).
        QCOMPARE(states.size(), 1);
        QVERIFY2(whole.contains(*states.begin()), qPrintable(*states.begin()));
        ++seen[*states.begin()];
    }
    qInfo("of %d kills, %d left the store as before a tick and %d as after one", Rounds,
        seen.value(u"0 2024-03-05 08:00:00"_qs), seen.value(u"0 2024-03-13 08:00:00"_qs));
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
