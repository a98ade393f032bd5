// The instance lock in the data folder: held by one run at a time, free again however that run
// ended, and a lock that cannot be taken for another reason than a running instance says where
// and why rather than passing for one.

#include "platform/linux/lockfileinstancelock.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <sys/stat.h>

using namespace velmora;
using namespace Qt::StringLiterals;

class TestInstanceLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneHolderAtATime();
    void lockOfAKilledProcessIsFree();
    void lockThatCannotBeTaken_data();
    void lockThatCannotBeTaken();
};

void TestInstanceLock::oneHolderAtATime()
{
    QTemporaryDir dir;
    auto first = std::make_unique<LockFileInstanceLock>(dir.path());
    QCOMPARE(first->acquire(), InstanceLock::Result::Acquired);
    QCOMPARE(first->acquire(), InstanceLock::Result::Acquired);
    LockFileInstanceLock second(dir.path());
    QCOMPARE(second.acquire(), InstanceLock::Result::HeldByAnother);
    QVERIFY(second.errorString().isEmpty());
    // The file is private, and stays when its holder goes.
    const QString path = dir.filePath(QString::fromLatin1(InstanceLockFileName));
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    first.reset();
    QVERIFY(QFile::exists(path));
    QCOMPARE(second.acquire(), InstanceLock::Result::Acquired);
}

void TestInstanceLock::lockOfAKilledProcessIsFree()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(InstanceLockFileName));
    // Another process holds the lock, as a running instance does.
    QProcess holder;
    // One process that holds it (the shell becomes sleep), so that killing it frees the lock.
    holder.start(u"sh"_s, { u"-c"_s, u"exec 9>\"$0\" && flock --exclusive 9 && echo held && exec sleep 60"_s, path });
    QVERIFY(holder.waitForReadyRead(10000));
    LockFileInstanceLock lock(dir.path());
    QCOMPARE(lock.acquire(), InstanceLock::Result::HeldByAnother);
    // It dies without a word: the kernel's lock goes with it, the file stays behind.
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(path));
    QCOMPARE(lock.acquire(), InstanceLock::Result::Acquired);
}

void TestInstanceLock::lockThatCannotBeTaken_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<InstanceLock::Result>("result");

    QTest::newRow("a folder at the lock's place") << u"folder"_s << InstanceLock::Result::CannotTake;
    QTest::newRow("a link at the lock's place") << u"link"_s << InstanceLock::Result::CannotTake;
    QTest::newRow("a lock file the user may not open") << u"unreadable"_s << InstanceLock::Result::CannotTake;
    QTest::newRow("an immutable lock file") << u"immutable"_s << InstanceLock::Result::CannotTake;
    // A stale lock in a folder that refuses writes is still a stale lock: taken.
    QTest::newRow("stale lock in a read-only folder") << u"read-only folder"_s << InstanceLock::Result::Acquired;
    QTest::newRow("no lock, read-only folder") << u"read-only folder, no lock"_s << InstanceLock::Result::CannotWrite;
}

void TestInstanceLock::lockThatCannotBeTaken()
{
    QFETCH(QString, fixture);
    QFETCH(InstanceLock::Result, result);

    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(InstanceLockFileName));
    const bool root = ::geteuid() == 0;
    std::unique_ptr<test::Unwritable> unwritable;
    if (fixture == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (fixture == u"link") {
        QVERIFY(QFile::link(dir.filePath(u"elsewhere"_s), path));
    } else if (fixture == u"unreadable") {
        if (root)
            QSKIP("root opens any file");
        test::writeFile(path, "4242\n");
        QVERIFY(QFile::setPermissions(path, {}));
    } else if (fixture == u"immutable") {
        if (!root)
            QSKIP("only root can make a file immutable");
        test::writeFile(path, "4242\n");
        unwritable = std::make_unique<test::Unwritable>(path);
        QVERIFY(unwritable->ok());
    } else {
        if (fixture == u"read-only folder")
            test::writeFile(path, "4242\n");
        unwritable = std::make_unique<test::Unwritable>(dir.path());
        if (!unwritable->ok())
            QSKIP("cannot make a folder unwritable here");
    }
    const auto unlock
        = qScopeGuard([&] { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });

    LockFileInstanceLock lock(dir.path());
    QCOMPARE(lock.acquire(), result);
    QCOMPARE(lock.path(), path);
    // What the user is told names the cause; a lock that was taken has none.
    QCOMPARE(lock.errorString().isEmpty(), result == InstanceLock::Result::Acquired);
    if (result == InstanceLock::Result::CannotTake)
        QVERIFY2(QDir(dir.path()).entryList({ u"elsewhere"_s }).isEmpty(), "nothing is made through a link");
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
