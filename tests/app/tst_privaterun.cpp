// The program itself keeps what it holds to its user: the passwords it was started with reach no
// program it starts, a crash writes no core file with them, and its data folder and everything in
// it are the user's alone after a start with the usual umask 022.

#include "platform/linux/localsocketchannel.h"
#include "platform/linux/lockfileinstancelock.h"
#include "store/inifile.h"
#include "store/storebackups.h"
#include "support/testdesktop.h"
#include "support/testsupport.h"
#include "sync/syncsettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

const QByteArray DbPassword = test::testPassword();
const QByteArray CalDavPassword = "caldav-s3cret";

// One run of the program with a data folder, a runtime folder and a working folder of its own,
// nothing of the desktop's, and both passwords in its environment.
struct Program {
    QTemporaryDir root;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Program()
    {
        for (const QString &folder : { u"data"_s, u"run"_s, u"work"_s, u"bin"_s, u"config"_s })
            QDir(root.path()).mkpath(folder);
        QFile::setPermissions(
            root.filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"VELMORA_LANG"_s, u"XDG_CURRENT_DESKTOP"_s,
                 u"BROWSER"_s, u"DEFAULT_BROWSER"_s })
            env.remove(name);
        env.insert(u"VELMORA_HOME"_s, data());
        env.insert(u"XDG_RUNTIME_DIR"_s, root.filePath(u"run"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"VELMORA_POWER_ACTION"_s, u"dry-run"_s);
        // No desktop's bus: nothing of this run reaches the machine's session.
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root.filePath(u"no-bus"_s));
        env.insert(u"VELMORA_DB_PASSWORD"_s, QString::fromLatin1(DbPassword));
        env.insert(QString::fromLatin1(CalDavPasswordVariable), QString::fromLatin1(CalDavPassword));
        process.setWorkingDirectory(root.filePath(u"work"_s));
        // A crash may write a core file: the test looks for one.
        process.setChildProcessModifier([] {
            const rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
            ::setrlimit(RLIMIT_CORE, &unlimited);
        });
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    [[nodiscard]] QString data() const { return root.filePath(u"data"_s); }

    void start(const QStringList &arguments = {})
    {
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VELMORA_BINARY), arguments);
        QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    }

    // Up once it answers later launches.
    [[nodiscard]] bool waitUntilUp()
    {
        const QString socket
            = QDir(root.filePath(u"run"_s)).filePath(QFileInfo(LocalSocketChannel::serverName(data())).fileName());
        return QTest::qWaitFor([&] { return QFile::exists(socket) || process.state() == QProcess::NotRunning; }, 20000)
            && QFile::exists(socket);
    }

    // Crashes it as a fault would (SIGQUIT dumps core unless the process may not be dumped);
    // whether a core file was written.
    [[nodiscard]] bool crashWritesCore()
    {
        ::kill(pid_t(process.processId()), SIGQUIT);
        process.waitForFinished(20000);
        return !QDir(root.filePath(u"work"_s)).entryList({ u"core*"_s }, QDir::Files).isEmpty();
    }
};

// Whether a plain process of this machine writes a core file when it crashes as Program's does:
// where the machine writes none anyway (a core pattern that pipes, a limit), the crash proves
// nothing.
bool machineWritesCores()
{
    QTemporaryDir work;
    QProcess control;
    control.setWorkingDirectory(work.path());
    control.setChildProcessModifier([] {
        const rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        ::setrlimit(RLIMIT_CORE, &unlimited);
    });
    control.start(u"/bin/sh"_s, { u"-c"_s, u"kill -QUIT $$"_s });
    control.waitForFinished(10000);
    return !QDir(work.path()).entryList({ u"core*"_s }, QDir::Files).isEmpty();
}

int modeOf(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Every entry of the folder, itself included, whose permissions let anyone but its owner in.
QStringList openToOthers(const QString &folder)
{
    QStringList open;
    if (modeOf(folder) != 0700)
        open.append(u"%1 %2"_s.arg(modeOf(folder), 0, 8).arg(folder));
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int expected = QFileInfo(path).isDir() ? 0700 : 0600;
        if (modeOf(path) != expected)
            open.append(u"%1 %2"_s.arg(modeOf(path), 0, 8).arg(path));
    }
    return open;
}

} // namespace

class TestPrivateRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startedProgramsSeeNoPassword();
    void syncKeepsItsPasswordFromTheEnvironmentOnly();
    void dataFolderIsTheUsersAlone_data();
    void dataFolderIsTheUsersAlone();

private:
    // Where the desktop opens a task's file (the xcb platform asks xdg-open; offscreen opens
    // nothing). Empty when Xvfb or openbox is missing.
    std::unique_ptr<test::TestDesktop> m_desktop;
};

void TestPrivateRun::initTestCase()
{
    // As a user's shell leaves it: new files readable by all unless made otherwise.
    ::umask(022);
    auto desktop = std::make_unique<test::TestDesktop>(test::DesktopOptions {});
    if (!desktop->missing().isEmpty())
        return;
    const QString error = desktop->start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_desktop = std::move(desktop);
}

void TestPrivateRun::startedProgramsSeeNoPassword()
{
    if (!m_desktop)
        QSKIP("Xvfb or openbox is not installed");
    Program program;
    const QProcessEnvironment desktop = m_desktop->environment();
    for (const QString &name : { u"DISPLAY"_s, u"XAUTHORITY"_s, u"QT_QPA_PLATFORM"_s })
        program.env.insert(name, desktop.value(name));
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, u"1"_s, program.data()));
    // What the desktop would open the task's file with: a program that tells what it was given.
    const QString seen = program.root.filePath(u"seen.txt"_s);
    const QString opener = program.root.filePath(u"bin/xdg-open"_s);
    test::writeFile(opener,
        "#!/bin/sh\n{ echo \"file=$1\"; echo \"umask=$(umask)\"; env; } > \"" + QFile::encodeName(seen)
            + ".part\"\nmv \"" + QFile::encodeName(seen) + ".part\" \"" + QFile::encodeName(seen) + "\"\n");
    QVERIFY(QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    program.env.insert(u"PATH"_s, program.root.filePath(u"bin"_s) + u':' + program.env.value(u"PATH"_s));
    {
        const ManualClock clock(test::at(2024, 1, 1, 9, 0));
        TaskStore store(clock);
        QDir(program.data()).mkpath(u"Pro_mdbs"_s);
        QVERIFY(
            TaskStore::createEmpty(QDir(program.data()).filePath(DatabaseRelativePath.toString()), DbPassword, clock));
        QCOMPARE(store.openAtStartup(program.data(), DbPassword), StoreOpening::Opened);
        // Runs its file at every start.
        TaskRecord task = test::dailyTask(u"run the script"_s, u"2024-01-01 08:00:00"_s);
        task.Ttype = TypeRunFile.toString();
        task.Tway = WayAtStartup;
        task.Tfile = program.root.filePath(u"task.sh"_s);
        QVERIFY(store.insertTask(task));
    }

    program.start();
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(seen); }, 20000),
        program.process.readAllStandardError().constData());
    const QByteArray environment = test::readFile(seen);
    QVERIFY2(environment.contains(QByteArray("file=file://" + QFile::encodeName(program.root.filePath(u"task.sh"_s)))),
        environment.constData());
    QVERIFY2(environment.contains("VELMORA_HOME="), environment.constData());
    QVERIFY(!environment.contains("VELMORA_DB_PASSWORD"));
    QVERIFY(!environment.contains("VELMORA_CALDAV_PASSWORD"));
    QVERIFY(!environment.contains(DbPassword));
    QVERIFY(!environment.contains(CalDavPassword));
    // The started program makes files as the user's other programs do, not as the data folder's.
    QVERIFY2(environment.contains("umask=0022"), environment.constData());

    QVERIFY(program.waitUntilUp());
    // Not even where the kernel keeps the environment the program started with (which only root
    // may read while the process is not dumpable).
    QFile startEnvironment(u"/proc/%1/environ"_s.arg(program.process.processId()));
    if (startEnvironment.open(QIODevice::ReadOnly)) {
        const QByteArray started = startEnvironment.readAll();
        QVERIFY(started.contains("VELMORA_HOME="));
        QVERIFY(!started.contains(DbPassword));
        QVERIFY(!started.contains(CalDavPassword));
    }
    // Not dumpable: no gcore or ptrace by the same user, and a crash writes no core file.
    if (!machineWritesCores())
        QSKIP("this machine writes no core files");
    QVERIFY(!program.crashWritesCore());
    QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
}

void TestPrivateRun::syncKeepsItsPasswordFromTheEnvironmentOnly()
{
    // A calendar server that takes the request and never answers.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray request;
    QTcpSocket *client = nullptr;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        client = server.nextPendingConnection();
        connect(client, &QTcpSocket::readyRead, this, [&] { request += client->readAll(); });
    });

    Program program;
    QVERIFY(
        writeSyncAccount(program.data(), { QUrl(u"http://127.0.0.1:%1/cal/"_s.arg(server.serverPort())), u"me"_s }));
    program.start({ u"--sync"_s });
    QVERIFY2(QTest::qWaitFor([&] { return request.contains("\r\n\r\n"); }, 20000),
        program.process.readAllStandardError().constData());
    // It holds the password, taken from its environment, and sends it.
    QVERIFY2(request.contains(QByteArray("Authorization: Basic " + QByteArray("me:" + CalDavPassword).toBase64())),
        request.constData());

    if (!machineWritesCores())
        QSKIP("this machine writes no core files");
    QVERIFY(!program.crashWritesCore());
    QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
}

void TestPrivateRun::dataFolderIsTheUsersAlone_data()
{
    QTest::addColumn<bool>("earlierRun");
    QTest::newRow("fresh folder") << false;
    QTest::newRow("folder an earlier version left readable") << true;
}

void TestPrivateRun::dataFolderIsTheUsersAlone()
{
    QFETCH(bool, earlierRun);

    Program program;
    const QDir data(program.data());
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, u"1"_s, program.data()));
    if (earlierRun) {
        const ManualClock clock(test::at(2024, 3, 5, 9, 0));
        QVERIFY(data.mkpath(u"Pro_mdbs/backups"_s) && data.mkpath(u"holidays"_s));
        QVERIFY(TaskStore::createEmpty(data.filePath(DatabaseRelativePath.toString()), DbPassword, clock));
        QVERIFY(
            QFile::copy(data.filePath(DatabaseRelativePath.toString()), data.filePath(BackupRelativePath.toString())));
        QVERIFY(QFile::copy(
            data.filePath(DatabaseRelativePath.toString()), StoreBackups(program.data()).fileFor(QDate(2024, 3, 4))));
        test::writeFile(data.filePath(u"Pro_mdbs/TavorinMDB.mdb.damaged-20240301-080000"_s), "damaged");
        test::writeFile(data.filePath(u"holidays/2027.json"_s), "{}");
        test::writeFile(data.filePath(QString::fromLatin1(InstanceLockFileName)), "1\n");
        QDirIterator it(program.data(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(program.data()).constData(), 0755), 0);
    }
    QVERIFY(!openToOthers(program.data()).isEmpty());

    program.start();
    QVERIFY(program.waitUntilUp());
    QCOMPARE(openToOthers(program.data()), QStringList());
    ::kill(pid_t(program.process.processId()), SIGTERM);
    QVERIFY(program.process.waitForFinished(20000));
    QCOMPARE(openToOthers(program.data()), QStringList());
}

QTEST_GUILESS_MAIN(TestPrivateRun)
#include "tst_privaterun.moc"
