// What keeps a run's secrets and files to its user: passwords taken out of the environment so
// that no child inherits them, a process that cannot be dumped or traced, the private umask with
// the user's own for the programs it starts, and a data folder tightened without touching what
// is not the user's.

#include "platform/environmentsecret.h"
#include "platform/linux/processprivacy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <sys/prctl.h>
#include <sys/stat.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// The environment a child process of this one starts with.
QByteArray childEnvironment()
{
    QProcess env;
    env.start(u"/usr/bin/env"_s, {});
    return env.waitForFinished(10000) ? env.readAllStandardOutput() : QByteArray("env did not finish");
}

// The umask a child process of this one starts with, as the shell prints it.
QByteArray childUmask()
{
    QProcess shell;
    shell.start(u"/bin/sh"_s, { u"-c"_s, u"umask"_s });
    return shell.waitForFinished(10000) ? shell.readAllStandardOutput().trimmed() : QByteArray("sh did not finish");
}

int modeOf(const QString &path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

class TestProcessPrivacy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secretLeavesTheEnvironment();
    void unsetSecretStaysUnset();
    void processIsPrivateAndChildrenAreNot();
    void tighteningTakesOthersOut_data();
    void tighteningTakesOthersOut();
    void tighteningLeavesWhatIsNotTheUsers();
};

void TestProcessPrivacy::secretLeavesTheEnvironment()
{
    qputenv("VELMORA_TEST_SECRET", "s3cret");
    QCOMPARE(environmentSecret("VELMORA_TEST_SECRET").value_or("unset"), QByteArray("s3cret"));
    takeEnvironmentSecret("VELMORA_TEST_SECRET");
    QVERIFY(!qEnvironmentVariableIsSet("VELMORA_TEST_SECRET"));
    QCOMPARE(environmentSecret("VELMORA_TEST_SECRET").value_or("unset"), QByteArray("s3cret"));
    const QByteArray seen = childEnvironment();
    QVERIFY2(seen.contains("PATH="), seen.constData());
    QVERIFY(!seen.contains("VELMORA_TEST_SECRET"));
    QVERIFY(!seen.contains("s3cret"));
    // Taken once: a later value in the environment neither replaces nor joins it.
    qputenv("VELMORA_TEST_SECRET", "other");
    takeEnvironmentSecret("VELMORA_TEST_SECRET");
    QCOMPARE(environmentSecret("VELMORA_TEST_SECRET").value_or("unset"), QByteArray("s3cret"));
    qunsetenv("VELMORA_TEST_SECRET");
}

void TestProcessPrivacy::unsetSecretStaysUnset()
{
    qunsetenv("VELMORA_TEST_NONE");
    takeEnvironmentSecret("VELMORA_TEST_NONE");
    qputenv("VELMORA_TEST_NONE", "late");
    QVERIFY(!environmentSecret("VELMORA_TEST_NONE"));
    qunsetenv("VELMORA_TEST_NONE");
    // Set but empty is set.
    qputenv("VELMORA_TEST_EMPTY", "");
    takeEnvironmentSecret("VELMORA_TEST_EMPTY");
    QCOMPARE(environmentSecret("VELMORA_TEST_EMPTY").value_or("unset"), QByteArray(""));
}

void TestProcessPrivacy::processIsPrivateAndChildrenAreNot()
{
    // As a user's shell leaves it.
    ::umask(022);
    QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    keepProcessPrivate();
    // No core file, no gcore or ptrace by the same user, no /proc/<pid>/environ for others.
    QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);

    QTemporaryDir dir;
    QFile file(dir.filePath(u"made"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(modeOf(file.fileName()), 0600);
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QCOMPARE(modeOf(dir.filePath(u"folder"_s)), 0700);
    QCOMPARE(childUmask(), QByteArray("0077"));
    {
        // What the run starts for the user works as the user's other programs do.
        const UserUmask userUmask;
        QCOMPARE(childUmask(), QByteArray("0022"));
    }
    QCOMPARE(childUmask(), QByteArray("0077"));
}

void TestProcessPrivacy::tighteningTakesOthersOut_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("after");

    QTest::newRow("file readable by all") << 0644 << false << 0600;
    QTest::newRow("file open to all") << 0666 << false << 0600;
    QTest::newRow("executable file keeps its owner's bit") << 0755 << false << 0700;
    QTest::newRow("owner's read-only file stays read-only") << 0444 << false << 0400;
    QTest::newRow("owner's locked-out file stays so") << 0000 << false << 0000;
    QTest::newRow("file already private") << 0600 << false << 0600;
    QTest::newRow("folder readable by all") << 0755 << true << 0700;
    QTest::newRow("read-only folder stays read-only") << 0555 << true << 0500;
}

void TestProcessPrivacy::tighteningTakesOthersOut()
{
    QFETCH(int, before);
    QFETCH(bool, folder);
    QFETCH(int, after);

    QTemporaryDir root;
    const QDir data(root.filePath(u"data"_s));
    QVERIFY(data.mkpath(u"Pro_mdbs/backups"_s));
    const QString path = data.filePath(u"Pro_mdbs/backups/entry"_s);
    if (folder)
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    for (const QString &open : { data.path(), data.filePath(u"Pro_mdbs"_s), data.filePath(u"Pro_mdbs/backups"_s) })
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(path).constData(), 0700); });

    // Named through a link, as VELMORA_HOME may name it.
    const QString named = root.filePath(u"named"_s);
    QVERIFY(QFile::link(data.path(), named));
    tightenDataFolder(named);
    QCOMPARE(modeOf(path), after);
    for (const QString &open : { data.path(), data.filePath(u"Pro_mdbs"_s), data.filePath(u"Pro_mdbs/backups"_s) })
        QCOMPARE(modeOf(open), 0700);
}

void TestProcessPrivacy::tighteningLeavesWhatIsNotTheUsers()
{
    QTemporaryDir root;
    const QDir data(root.filePath(u"data"_s));
    QVERIFY(data.mkpath(u"Pro_mdbs"_s) && data.mkpath(u"Sound"_s) && QDir(root.path()).mkpath(u"shared"_s));
    const QString shared = root.filePath(u"shared/file"_s);
    QVERIFY(QFile(shared).open(QIODevice::WriteOnly));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(root.filePath(u"shared"_s)).constData(), 0755), 0);
    // Links are neither followed nor changed.
    QVERIFY(QFile::link(shared, data.filePath(u"Pro_mdbs/link"_s)));
    QVERIFY(QFile::link(root.filePath(u"shared"_s), data.filePath(u"Pro_mdbs/linked-folder"_s)));
    // A portable folder is the program's too: only the program's own entries are its data.
    const QString sound = data.filePath(u"Sound/bell.wav"_s);
    QVERIFY(QFile(sound).open(QIODevice::WriteOnly));
    QCOMPARE(::chmod(QFile::encodeName(sound).constData(), 0644), 0);
    const QString store = data.filePath(u"Pro_mdbs/TavorinMDB.mdb"_s);
    QVERIFY(QFile(store).open(QIODevice::WriteOnly));
    QCOMPARE(::chmod(QFile::encodeName(store).constData(), 0644), 0);
    // Another user's file, where root can make one.
    const QString foreign = data.filePath(u"Pro_mdbs/theirs"_s);
    QVERIFY(QFile(foreign).open(QIODevice::WriteOnly));
    QCOMPARE(::chmod(QFile::encodeName(foreign).constData(), 0644), 0);
    const bool root_ = ::geteuid() == 0;
    if (root_)
        QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);

    tightenDataFolder(data.path(), { u"Pro_mdbs"_s, u"time.ini"_s });
    QCOMPARE(modeOf(store), 0600);
    QCOMPARE(modeOf(sound), 0644);
    QCOMPARE(modeOf(shared), 0644);
    QCOMPARE(modeOf(root.filePath(u"shared"_s)), 0755);
    QCOMPARE(modeOf(foreign), root_ ? 0644 : 0600);
    QCOMPARE(modeOf(data.path()), 0700);
}

QTEST_GUILESS_MAIN(TestProcessPrivacy)
#include "tst_processprivacy.moc"
