// SIGTERM, SIGINT and SIGHUP arrive as a Qt signal from the event loop instead of ending the
// process, and the handling the process had before is back once the watcher is gone.

#include "platform/linux/terminationsignals.h"

#include <QSignalSpy>
#include <QTest>

#include <signal.h>

using namespace velmora;

namespace {

void (*currentHandler(int number))(int)
{
    struct sigaction action { };
    ::sigaction(number, nullptr, &action);
    return action.sa_handler;
}

} // namespace

class TestTerminationSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalsArriveInTheEventLoop_data();
    void signalsArriveInTheEventLoop();
};

void TestTerminationSignals::signalsArriveInTheEventLoop_data()
{
    QTest::addColumn<int>("number");

    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestTerminationSignals::signalsArriveInTheEventLoop()
{
    QFETCH(int, number);

    const auto before = currentHandler(number);
    {
        TerminationSignals watcher;
        QVERIFY(watcher.isWatching());
        QVERIFY(currentHandler(number) != before);
        QSignalSpy received(&watcher, &TerminationSignals::received);
        // Twice before the loop runs: both come, in order, and the process lives on.
        QCOMPARE(::raise(number), 0);
        QCOMPARE(::raise(number), 0);
        QVERIFY(received.isEmpty());
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[0][0].toInt(), number);
        QCOMPARE(received[1][0].toInt(), number);
    }
    // Gone: the handling from before is back (QtTest's own here, the default in the program).
    QVERIFY(currentHandler(number) == before);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
