// The channel between a running instance and a later launch, on real local sockets: the request
// arrives and is answered, and a launch never waits long on a running one that is gone, hangs or
// belongs to another data folder.

#include "platform/linux/localsocketchannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

using namespace velmora;

namespace {

constexpr int ShortWaitMs = 400;

// Asks from a thread of its own, as a second process would: the running side needs this
// thread's event loop to answer.
bool askFromAnotherThread(const QString &dataDir)
{
    auto asked = std::async(std::launch::async, [dataDir] {
        LocalSocketChannel later(dataDir, ShortWaitMs * 5);
        return later.askToShow();
    });
    while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return asked.get();
}

} // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void laterLaunchIsAnswered();
    void nobodyListening();
    void runningOneThatNeverAnswers();
    void otherDataFolderIsNotAsked();
};

void TestInstanceChannel::laterLaunchIsAnswered()
{
    QTemporaryDir dir;
    LocalSocketChannel running(dir.path());
    QVERIFY(running.listen());
    QSignalSpy shown(&running, &InstanceChannel::showRequested);
    QVERIFY(askFromAnotherThread(dir.path()));
    QCOMPARE(shown.size(), 1);
    // And again: each launch gets its own answer.
    QVERIFY(askFromAnotherThread(dir.path()));
    QCOMPARE(shown.size(), 2);

    // At the end of the run the socket goes with it; a later launch finds nobody.
    const QString socket = QDir(QDir::tempPath()).filePath(LocalSocketChannel::serverName(dir.path()));
    QVERIFY(QFile::exists(socket));
    running.stopListening();
    QVERIFY(!QFile::exists(socket));
    LocalSocketChannel later(dir.path(), ShortWaitMs);
    QVERIFY(!later.askToShow());
    QCOMPARE(shown.size(), 2);
}

void TestInstanceChannel::nobodyListening()
{
    QTemporaryDir dir;
    LocalSocketChannel later(dir.path(), ShortWaitMs);
    QVERIFY(!later.askToShow());
}

void TestInstanceChannel::runningOneThatNeverAnswers()
{
    QTemporaryDir dir;
    // Accepts the connection and says nothing, as a hung program would.
    QLocalServer hung;
    QLocalServer::removeServer(LocalSocketChannel::serverName(dir.path()));
    QVERIFY(hung.listen(LocalSocketChannel::serverName(dir.path())));
    LocalSocketChannel later(dir.path(), ShortWaitMs);
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!later.askToShow());
    QVERIFY2(waited.elapsed() < ShortWaitMs * 3, qPrintable(QString::number(waited.elapsed())));
}

void TestInstanceChannel::otherDataFolderIsNotAsked()
{
    QTemporaryDir mine;
    QTemporaryDir other;
    LocalSocketChannel running(other.path());
    QVERIFY(running.listen());
    QSignalSpy shown(&running, &InstanceChannel::showRequested);
    QVERIFY(!askFromAnotherThread(mine.path()));
    QCOMPARE(shown.size(), 0);
    // The same folder by another spelling is the same folder.
    QVERIFY(askFromAnotherThread(other.path() + QStringLiteral("/./")));
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
