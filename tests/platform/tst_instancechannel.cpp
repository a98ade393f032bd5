// The channel between a running instance and a later launch, on real local sockets: the request
// arrives and is answered, and a launch never waits long on a running one that is gone, hangs or
// belongs to another data folder.

#include "platform/linux/localsocketchannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

constexpr int ShortWaitMs = 400;

// What $XDG_RUNTIME_DIR names.
enum Runtime { Private, OpenToOthers, Unset };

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
    void socketLivesInAFolderOfTheUsersOwn_data();
    void socketLivesInAFolderOfTheUsersOwn();
    void socketLeftByAKilledRunIsReplaced();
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

void TestInstanceChannel::socketLivesInAFolderOfTheUsersOwn_data()
{
    QTest::addColumn<int>("runtime");
    // What stands at the fallback folder's place in the temporary folder before the run.
    QTest::addColumn<QString>("fallbackBefore");
    // Where the socket is: "runtime", "fallback", or "" for nowhere (listening refused).
    QTest::addColumn<QString>("where");

    QTest::newRow("the session's runtime folder") << int(Private) << QString() << u"runtime"_s;
    QTest::newRow("runtime folder open to others") << int(OpenToOthers) << QString() << u"fallback"_s;
    QTest::newRow("no runtime folder") << int(Unset) << QString() << u"fallback"_s;
    QTest::newRow("fallback folder there already") << int(Unset) << u"private folder"_s << u"fallback"_s;
    QTest::newRow("fallback open to others") << int(Unset) << u"open folder"_s << QString();
    QTest::newRow("fallback is a link elsewhere") << int(Unset) << u"link"_s << QString();
    QTest::newRow("fallback of another user") << int(Unset) << u"foreign folder"_s << QString();
}

void TestInstanceChannel::socketLivesInAFolderOfTheUsersOwn()
{
    QFETCH(int, runtime);
    QFETCH(QString, fallbackBefore);
    QFETCH(QString, where);

    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(u"run"_s) && dir.mkpath(u"tmp"_s) && dir.mkpath(u"data"_s) && dir.mkpath(u"elsewhere"_s));
    QVERIFY(QFile::setPermissions(dir.filePath(u"run"_s),
        runtime == Private ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString fallback = dir.filePath(u"tmp/velmora-%1"_s.arg(::geteuid()));
    if (fallbackBefore == u"link") {
        QVERIFY(QFile::link(dir.filePath(u"elsewhere"_s), fallback));
    } else if (!fallbackBefore.isEmpty()) {
        QVERIFY(QDir().mkpath(fallback));
        QCOMPARE(::chmod(QFile::encodeName(fallback).constData(), fallbackBefore == u"open folder" ? 0777 : 0700), 0);
        if (fallbackBefore == u"foreign folder") {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QCOMPARE(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
        }
    }
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("TMPDIR", oldTmp);
    });
    if (runtime == Unset)
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(u"run"_s)));
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(u"tmp"_s)));

    const QString data = dir.filePath(u"data"_s);
    LocalSocketChannel running(data);
    const QString socket = LocalSocketChannel::serverName(data);
    if (where.isEmpty()) {
        QVERIFY(!running.listen());
        // Nothing was made in a folder that others may enter, or through the link.
        QVERIFY(!QFileInfo::exists(socket));
        QCOMPARE(QDir(dir.filePath(u"elsewhere"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            QStringList());
        LocalSocketChannel later(data, ShortWaitMs);
        QVERIFY(!later.askToShow());
        return;
    }
    QVERIFY(running.listen());
    const QString folder = dir.filePath(where == u"runtime" ? u"run"_s : u"tmp/velmora-%1"_s.arg(::geteuid()));
    QCOMPARE(QFileInfo(socket).absolutePath(), folder);
    QVERIFY(QFileInfo(socket).exists());
    struct stat info { };
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0700);
    QVERIFY(askFromAnotherThread(data));
}

void TestInstanceChannel::socketLeftByAKilledRunIsReplaced()
{
    QTemporaryDir dir;
    const QString tmp = dir.filePath(u"tmp"_s);
    QVERIFY(QDir().mkpath(tmp));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const QString data = dir.filePath(u"data"_s);
    QVERIFY(QDir().mkpath(data));

    // Bound and never removed, as a run killed with SIGKILL leaves it: here, and where an
    // earlier version kept it.
    (void)::mkdir(QFile::encodeName(LocalSocketChannel::socketFolder()).constData(), 0700);
    const QStringList left { LocalSocketChannel::serverName(data), LocalSocketChannel::earlierServerName(data) };
    for (const QString &socket : left) {
        const QByteArray path = QFile::encodeName(socket);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(socket));
    }
    LocalSocketChannel later(data, ShortWaitMs);
    QVERIFY(!later.askToShow());

    LocalSocketChannel running(data);
    QVERIFY(running.listen());
    QVERIFY(!QFileInfo::exists(left[1]));
    QVERIFY(askFromAnotherThread(data));
    running.stopListening();
    QVERIFY(!QFileInfo::exists(left[0]));
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
