// The first scan after a week away: every task is overdue by seven days. Prints, for 100, 1 000
// and 10 000 tasks, how long the scan took and how many times the disk was asked to flush
// (fsync and fdatasync, counted here around the calls SQLite makes). Run with ./dev.sh bench.

#include "benchsupport.h"
#include "platform/clock.h"
#include "platform/fileopener.h"
#include "schedule/duescan.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdio>

namespace {

int s_flushes = 0;

template<typename Fn> Fn real(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

// Seen by SQLite in place of the C library's, so that every flush it asks for is counted.
extern "C" int fsync(int fd)
{
    ++s_flushes;
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    ++s_flushes;
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

using namespace velmora;
using velmora::bench::NullOpener;
using velmora::bench::NullView;

namespace {

const WallTime Now = makeWallTime(QDate(2024, 3, 12), QTime(9, 0, 0));
// A week before Now: the daily task last came due while the computer was off.
const WallTime Overdue = makeWallTime(QDate(2024, 3, 5), QTime(8, 0, 0));

void measure(int count)
{
    QTemporaryDir dir;
    ManualClock clock(Now);
    const QString path = dir.filePath(QStringLiteral("catchup.mdb"));
    (void)TaskStore::createEmpty(path, "bench", clock);
    TaskStore store(clock);
    (void)store.open(path, "bench");
    (void)store.database().execute(u"BEGIN");
    for (int i = 0; i < count; ++i)
        (void)store.insertTask(bench::dailyRunFileTask(i, Overdue));
    (void)store.database().execute(u"COMMIT");

    TempReminderStore temporary;
    NullOpener files;
    NullView view;
    DueScan scan(store, temporary, clock, files, view);
    scan.setFirstScanPending(true);
    s_flushes = 0;
    QElapsedTimer timer;
    timer.start();
    scan.tick();
    const qint64 ms = timer.elapsed();
    std::printf("%6d overdue tasks: first scan %6lld ms, %6d disk flushes\n", count, ms, s_flushes);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const int count : { 100, 1000, 10000 })
        measure(count);
    return 0;
}
