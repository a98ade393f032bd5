// A writer killed at any moment leaves a store that opens, passes the integrity check and
// holds every write whose commit had returned.

#include "store/taskstore.h"
#include "support/testsupport.h"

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
        // Kill at a random moment: sometimes while opening, mostly in the middle of writes.
        QTest::qWait(int(random.bounded(20, 250)));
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

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
