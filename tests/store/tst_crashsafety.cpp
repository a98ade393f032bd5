// A writer killed at any moment leaves a store that opens, passes the integrity check and
// holds every write whose commit had returned; a scan tick killed half way leaves the store as
// it was before the tick, or as the whole tick left it. The moment of a kill is chosen by the
// writer's progress (the lines it prints), never by time, so that a slow build kills as often
// in the middle of writes as a fast one.

#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <csignal>

using namespace velmora;

namespace {

// Reads the writer's output until it has printed `count` lines in all; false when it ended or
// fell silent first.
bool waitForLines(QProcess &writer, qsizetype count, QByteArray &output)
{
    while (output.count('\n') < count) {
        if (!writer.waitForReadyRead(60000))
            return false;
        output += writer.readAllStandardOutput();
    }
    return true;
}

// Kills the writer and adds what it printed up to its death.
void killWriter(QProcess &writer, QByteArray &output)
{
    ::kill(pid_t(writer.processId()), SIGKILL);
    (void)writer.waitForFinished();
    output += writer.readAllStandardOutput();
}

} // namespace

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
        // Sometimes while opening (the key derivation and the check), mostly in the middle of
        // writes: after a random number of commits, in the transaction that follows.
        QByteArray output;
        const int commits = random.bounded(4) == 0 ? 0 : int(random.bounded(1, 12));
        QVERIFY2(waitForLines(writer, commits, output), writer.readAllStandardError().constData());
        killWriter(writer, output);
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        for (const QByteArray &line : output.split('\n')) {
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
    int insideTick = 0;
    constexpr int Rounds = 30;
    // A round of the writer prints "overdue", a "row" for each of the 300 tasks and "scanned".
    constexpr int LinesPerRound = 302;
    for (int round = 0; round < Rounds; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(STORE_WRITER), { dir.databasePath(), u"-"_qs, u"scan"_qs });
        QVERIFY(writer.waitForStarted());
        // Mostly after a random task of the first tick, inside its transaction; else once the
        // tick is over, as it commits or in the update that follows.
        QByteArray output;
        const int lines = random.bounded(3) == 0 ? LinesPerRound : int(random.bounded(2, LinesPerRound));
        QVERIFY2(waitForLines(writer, lines, output), writer.readAllStandardError().constData());
        killWriter(writer, output);
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        if (output.endsWith("row\n"))
            ++insideTick;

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
    qInfo("of %d kills, %d came inside a tick; %d left the store as before a tick and %d as after one", Rounds,
        insideTick, seen.value(u"0 2024-03-05 08:00:00"_qs), seen.value(u"0 2024-03-13 08:00:00"_qs));
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
