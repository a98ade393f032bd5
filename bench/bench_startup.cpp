// Start-up of the whole program against stores of 0 to 100 000 tasks: how long until the main
// window is on screen and until the task list is filled, the CPU time and resident memory the
// process has used by then, and how long a due second takes to bring up its reminder window.
// Each size runs in a process of its own, so that what one round loaded does not make the next
// one look cheap. Run with ./dev.sh bench (offscreen unless a display is set).

#include "app/velmoraapp.h"
#include "benchsupport.h"
#include "browse/ui/formlist.h"
#include "platform/clock.h"
#include "platform/fileopener.h"
#include "platform/linux/lockfileinstancelock.h"
#include "platform/linux/logindpoweraction.h"
#include "platform/linux/xdgautostart.h"
#include "platform/poweraction.h"
#include "platform/ui/dialogfilechooser.h"
#include "platform/ui/messageboxprompter.h"
#include "platform/urlopener.h"
#include "remind/ui/formring.h"
#include "store/inifile.h"
#include "store/taskstore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

using namespace velmora;
using velmora::bench::NullOpener;

namespace {

const WallTime Start = makeWallTime(QDate(2024, 3, 5), QTime(7, 59, 59));

class NullUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &) override { }
};

TaskRecord reminder(int i, const QString &next)
{
    TaskRecord t;
    t.Tname = QStringLiteral("提醒 %1").arg((i * 7919) % 100003);
    t.Ticon = 1 + i % 6;
    t.Ttype = QStringLiteral("定时提醒");
    t.Tway = WayDaily;
    t.Ttime = next.mid(11, 5);
    t.Tstartdate = QStringLiteral("2024-01-01");
    t.Tenddate = t.Tstartdate;
    t.Tspace = 1;
    t.TreDotimetag = QStringLiteral("分钟");
    t.TreDoStoptime = QStringLiteral("00:00");
    t.Taddtime = QStringLiteral("2024-01-01 00:00:00");
    t.TNextDotime = next;
    return t;
}

// An application folder whose store holds `count` tasks: one due at 08:00 on 5 March of `year`,
// the rest later that month.
bool makeAppDir(const QString &dir, int count, int year = 2024)
{
    ManualClock clock(Start);
    const QString path = QDir(dir).filePath(DatabaseRelativePath.toString());
    // A program that has run before: the first start's autostart question would wait for an answer.
    if (!QDir().mkpath(QFileInfo(path).path()) || !WriteSetting(FirstRunSection, FirstRunKey, QStringLiteral("1"), dir)
        || !TaskStore::createEmpty(path, DefaultDatabasePassword.toUtf8(), clock))
        return false;
    TaskStore store(clock);
    if (!store.open(path, DefaultDatabasePassword.toUtf8()) || !store.beginBatch())
        return false;
    for (int i = 0; i < count; ++i) {
        const QString next = i == 0 ? QStringLiteral("%1-03-05 08:00:00").arg(year)
                                    : QStringLiteral("%1-03-%2 %3:00:00")
                                          .arg(year)
                                          .arg(6 + i % 20, 2, 10, QLatin1Char('0'))
                                          .arg(i % 24, 2, 10, QLatin1Char('0'));
        if (!store.insertTask(reminder(i, next)))
            return false;
    }
    return store.commitBatch();
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

FormRing *shownReminder()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *ring = qobject_cast<FormRing *>(w); ring && ring->isVisible())
            return ring;
    }
    return nullptr;
}

// One start-up, in this process; prints one line of figures.
int runOnce(int argc, char **argv, const QString &dir, int count)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    ManualClock clock(Start);
    MessageBoxPrompter prompter;
    LockFileInstanceLock lock(dir);
    NullOpener files;
    const std::unique_ptr<PowerAction> power = makePowerAction();
    XdgAutostart autostart(QDir(dir).filePath(QStringLiteral("autostart/velmora.desktop")));
    NullUrlOpener urls;
    DialogFileChooser chooser;
    VelmoraApp app({ clock, prompter, lock, files, *power, autostart, urls, chooser, nullptr, {}, dir, dir,
        DefaultDatabasePassword.toUtf8() });
    if (app.start({}) != VelmoraApp::Start::Running) {
        std::fprintf(stderr, "bench_startup: the program did not start\n");
        return 1;
    }
    if (!QTest::qWaitForWindowExposed(app.mainWindow(), 60000))
        return 1;
    const qint64 shownMs = sinceMain.elapsed();
    const double shownCpu = cpuSeconds();
    QElapsedTimer waiting;
    waiting.start();
    while (!(app.listPanel() && app.listPanel()->isFilled()) && waiting.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    const qint64 filledMs = sinceMain.elapsed();
    const double filledCpu = cpuSeconds();
    const double rss = residentMiB();

    // 08:00:00 comes: the one task due then rings (an empty store has none).
    QTest::qWait(200);
    if (count == 0) {
        std::printf("%7d tasks: window shown %6lld ms, list filled %6lld ms, CPU %5.2f s (%5.2f s at shown), RSS "
                    "%6.1f MiB\n",
            count, shownMs, filledMs, filledCpu, shownCpu, rss);
        return 0;
    }
    clock.advanceSeconds(1);
    QElapsedTimer due;
    due.start();
    app.waker().lookSoon();
    FormRing *ring = nullptr;
    while (!(ring = shownReminder()) && due.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const bool exposed = ring && QTest::qWaitForWindowExposed(ring, 10000);
    const qint64 dueMs = due.elapsed();

    std::printf("%7d tasks: window shown %6lld ms, list filled %6lld ms, CPU %5.2f s (%5.2f s at shown), RSS "
                "%6.1f MiB, due second to reminder window %5lld ms%s\n",
        count, shownMs, filledMs, filledCpu, shownCpu, rss, dueMs, exposed ? "" : " (no window)");
    std::fflush(stdout);
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--run") == 0)
        return runOnce(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    // For runs on the real clock: `--make DIR TASKS YEAR`, the tasks due in that year.
    if (argc == 5 && qstrcmp(argv[1], "--make") == 0) {
        QCoreApplication core(argc, argv);
        return makeAppDir(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt())
            ? 0
            : 1;
    }
    // As a hand or another program may write it: "2024-03-06 8:00:00".
    if (argc == 4 && qstrcmp(argv[1], "--loosen") == 0) {
        QCoreApplication core(argc, argv);
        ManualClock clock(Start);
        TaskStore store(clock);
        const QString path = QDir(QString::fromLocal8Bit(argv[2])).filePath(DatabaseRelativePath.toString());
        if (!store.open(path, DefaultDatabasePassword.toUtf8()))
            return 1;
        return store.database().execute(u"UPDATE timedata SET TNextDotime='2030-03-06 8:00:00' WHERE ID=2") ? 0 : 1;
    }

    QCoreApplication core(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_POWER_ACTION", "dry-run");
    std::printf("Start-up (process start to window shown and to list filled), %s\n",
        qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "on the display");
    std::fflush(stdout);
    int failed = 0;
    for (const int count : { 0, 1000, 10000, 100000 }) {
        QTemporaryDir dir;
        if (!makeAppDir(dir.path(), count)) {
            std::fprintf(stderr, "bench_startup: could not fill a store of %d tasks\n", count);
            return 1;
        }
        // A warm-up round first: the first start also pays for the disk cache.
        for (int round = 0; round < 2; ++round) {
            QProcess child;
            child.setProcessChannelMode(round == 0 ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--run"), dir.path(), QString::number(count) });
            if (!child.waitForFinished(300000) || child.exitCode() != 0)
                ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
