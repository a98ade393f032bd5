// Cost of one scan tick against stores of growing size, of the store's start-up work, of reading
// the whole table as the list does, and of the slowest next-occurrence calculation. Run with
// ./dev.sh bench.

#include "benchsupport.h"
#include "platform/clock.h"
#include "platform/fileopener.h"
#include "schedule/duescan.h"
#include "schedule/nextoccurrence.h"
#include "schedule/workdayrefresh.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <time.h>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace velmora;
using velmora::bench::NullOpener;
using velmora::bench::NullView;

namespace {

const WallTime Now = makeWallTime(QDate(2024, 3, 5), QTime(12, 0, 0));

// A store and the scan over it, filled with `count` daily tasks due at `nextOf(i)`; the
// benchmarks tick by hand, the first scan after start-up already done.
struct ScanRig {
    QTemporaryDir dir;
    ManualClock clock { Now };
    TaskStore store { clock };
    TempReminderStore temporary;
    NullOpener files;
    NullView view;
    DueScan scan { store, temporary, clock, files, view };

    // The ids, in the order written.
    template<typename NextOf> std::vector<TaskId> fill(int count, NextOf nextOf)
    {
        std::vector<TaskId> ids;
        const QString path = dir.filePath(QStringLiteral("bench.mdb"));
        (void)TaskStore::createEmpty(path, "bench", clock);
        (void)store.open(path, "bench");
        (void)store.database().execute(u"BEGIN");
        for (int i = 0; i < count; ++i)
            ids.push_back(store.insertTask(bench::dailyRunFileTask(i, nextOf(i))).value_or(0));
        (void)store.database().execute(u"COMMIT");
        scan.setFirstScanPending(false);
        return ids;
    }
};

// A store of `count` tasks spread over the coming days, the first `due` of them due now.
struct Fixture : ScanRig {
    std::vector<TaskId> dueIds;

    Fixture(int count, int due)
    {
        dueIds = fill(count, [due](int i) { return i < due ? Now : Now.addSecs(60 + qint64(i) * 37 % (30 * 86400)); });
        dueIds.resize(size_t(due));
    }

    void makeDueAgain()
    {
        for (const TaskId id : dueIds)
            (void)store.reschedule(id, Now);
    }
};

Fixture &fixture(int count, int due)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Fixture>> fixtures;
    auto &f = fixtures[{ count, due }];
    if (!f)
        f = std::make_unique<Fixture>(count, due);
    return *f;
}

void BM_TickNothingDue(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)), 0);
    f.scan.tick(); // the first tick after a write looks up the earliest due time
    for (auto _ : state)
        f.scan.tick();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TickNothingDue)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The first tick after any write looks up the earliest due time again.
void BM_TickAfterWrite(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)), 0);
    const auto someone = f.store.allTasksNewestFirst()->front();
    for (auto _ : state) {
        state.PauseTiming();
        (void)f.store.reschedule(someone.ID, *parseDateTime(someone.TNextDotime));
        state.ResumeTiming();
        f.scan.tick();
    }
}
BENCHMARK(BM_TickAfterWrite)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The first scan's due query, the one that reads every row: the tasks that run at every start
// are in no index. The later scans skip their query while nothing can be due (BM_DueMinute).
void BM_DueQueryAsWritten(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.dueTasks(true));
}
BENCHMARK(BM_DueQueryAsWritten)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The later scans' due query at a minute when ten tasks are due (nothing is marked, so each
// round finds the same ten).
void BM_DueQueryAtDueMinute(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)), 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.dueTasks(false));
}
BENCHMARK(BM_DueQueryAtDueMinute)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TickTenDue(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)), 10);
    for (auto _ : state) {
        state.PauseTiming();
        f.makeDueAgain();
        state.ResumeTiming();
        f.scan.tick();
    }
}
BENCHMARK(BM_TickTenDue)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A store of `count` tasks of which one falls due at each of the coming DueMinutes minutes; the
// others wait days ahead. The clock starts just before the first of those minutes.
constexpr int DueMinutes = 100;

struct MinuteFixture : ScanRig {
    explicit MinuteFixture(int count)
    {
        (void)fill(count, [](int i) {
            return i < DueMinutes ? Now.addSecs(60 * qint64(i + 1))
                                  : Now.addSecs(2 * 86400 + qint64(i) * 37 % (30 * 86400));
        });
        clock.advanceSeconds(59);
        scan.tick();
    }
};

qint64 threadCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One minute of ticks, a second apart, as the clock advances: the tick at the minute's start
// runs the task due then (query, mark, next due time, one commit), the 59 after it find nothing.
// The time is the whole minute; the counters split it into the due tick and a quiet tick. The
// due tick's commit waits for the disk, which varies a lot from one moment to the next:
// due_tick_cpu_us is the work alone.
void BM_DueMinute(benchmark::State &state)
{
    MinuteFixture f(int(state.range(0)));
    qint64 dueNs = 0;
    qint64 dueCpuNs = 0;
    qint64 quietNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        f.clock.advanceSeconds(1); // hh:mm:00, one task due
        const qint64 cpu = threadCpuNs();
        timer.start();
        f.scan.tick();
        dueNs += timer.nsecsElapsed();
        dueCpuNs += threadCpuNs() - cpu;
        timer.start();
        for (int second = 1; second < 60; ++second) {
            f.clock.advanceSeconds(1);
            f.scan.tick();
        }
        quietNs += timer.nsecsElapsed();
    }
    const double minutes = double(state.iterations());
    state.counters["due_tick_us"] = double(dueNs) / 1000 / minutes;
    state.counters["due_tick_cpu_us"] = double(dueCpuNs) / 1000 / minutes;
    state.counters["quiet_tick_us"] = double(quietNs) / 1000 / minutes / 59;
}
BENCHMARK(BM_DueMinute)->Arg(100)->Arg(10000)->Arg(100000)->Iterations(DueMinutes)->Unit(benchmark::kMillisecond);

// A closed store file of `count` tasks, `marked` of them left marked by an earlier run.
struct StoreFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("startup.mdb"));
    ManualClock clock { Now };

    StoreFile(int count, int marked)
    {
        TaskStore store(clock);
        (void)TaskStore::createEmpty(path, "bench", clock);
        (void)store.open(path, "bench");
        (void)store.database().execute(u"BEGIN");
        for (int i = 0; i < count; ++i) {
            const TaskId id = *store.insertTask(bench::dailyRunFileTask(i, Now.addSecs(qint64(i) * 37 % 86400)));
            if (i < marked)
                (void)store.markTask(id);
        }
        (void)store.database().execute(u"COMMIT");
    }
};

StoreFile &storeFile(int count)
{
    static std::map<int, std::unique_ptr<StoreFile>> files;
    auto &f = files[count];
    if (!f)
        f = std::make_unique<StoreFile>(count, 10);
    return *f;
}

// Opening the store at start-up: key, quick check of every page, schema version, due time forms.
void BM_OpenStore(benchmark::State &state)
{
    StoreFile &file = storeFile(int(state.range(0)));
    for (auto _ : state) {
        TaskStore store(file.clock);
        benchmark::DoNotOptimize(store.open(file.path, "bench"));
    }
    state.counters["file_MiB"] = double(QFileInfo(file.path).size()) / (1 << 20);
}
BENCHMARK(BM_OpenStore)->Arg(100000)->Unit(benchmark::kMillisecond);

// Releasing the marks of an earlier run, right after opening, with ten rows marked.
void BM_ClearAllMarks(benchmark::State &state)
{
    StoreFile &file = storeFile(int(state.range(0)));
    TaskStore store(file.clock);
    (void)store.open(file.path, "bench");
    for (auto _ : state) {
        state.PauseTiming();
        (void)store.beginBatch();
        for (TaskId id = 1; id <= 10; ++id)
            (void)store.markTask(id);
        (void)store.commitBatch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.clearAllMarks());
    }
}
BENCHMARK(BM_ClearAllMarks)->Arg(100000)->Unit(benchmark::kMillisecond);

// Start-up's look for working-day tasks to move to the arrangements read, right after opening;
// none of the tasks is one, so this is the price every start pays.
void BM_RefreshWorkdayTasks(benchmark::State &state)
{
    StoreFile &file = storeFile(int(state.range(0)));
    TaskStore store(file.clock);
    (void)store.open(file.path, "bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(refreshWorkdayTasks(store, file.clock.now()));
}
BENCHMARK(BM_RefreshWorkdayTasks)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every task read once, newest first, as the list does each time its tab is opened, with the
// page cache bounded to range(1) KiB (2048 is SQLite's default). A cache that holds the table
// spares the second and later reads the decryption of every page; cache_MiB is what it holds.
void BM_ReadAllTasks(benchmark::State &state)
{
    StoreFile &file = storeFile(int(state.range(0)));
    TaskStore store(file.clock);
    (void)store.open(file.path, "bench");
    (void)store.database().setCacheSize(int(state.range(1)));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        (void)store.forEachTaskNewestFirst([&rows](const TaskRecord &) { ++rows; });
    }
    state.counters["rows"] = double(rows);
    state.counters["cache_MiB"] = double(store.database().cacheUsed()) / (1 << 20);
}
BENCHMARK(BM_ReadAllTasks)
    ->Args({ 100000, 2048 })
    ->Args({ 100000, 16384 })
    ->Args({ 100000, 32768 })
    ->Unit(benchmark::kMillisecond);

// Quiet ticks among 10 000 tasks when one due time was written by hand in a looser form the
// readers accept ("2024-03-09 8:05:00"), found when the store was opened.
void BM_TickNothingDueLooseTime(benchmark::State &state)
{
    Fixture f(int(state.range(0)), 0);
    (void)f.store.database().execute(
        u"UPDATE timedata SET TNextDotime='2024-03-09 8:05:00' WHERE ID=(SELECT max(ID) FROM timedata)");
    const QString path = f.dir.filePath(QStringLiteral("bench.mdb"));
    f.store.close();
    (void)f.store.open(path, "bench");
    f.scan.tick();
    for (auto _ : state)
        f.scan.tick();
}
BENCHMARK(BM_TickNothingDueLooseTime)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every minute from 00:00, computed at 23:58: the longest loop a calculation can run.
void BM_SlowestNextOccurrence(benchmark::State &state)
{
    const WallTime lateNow = makeWallTime(QDate(2024, 3, 5), QTime(23, 58, 30));
    ScheduleRule rule;
    rule.start = QStringLiteral("2024-01-01 00:00:00");
    rule.repeat.on = true;
    rule.repeat.every = 1;
    rule.repeat.unit = UnitMinutes.toString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextDailyTime(rule, 1, lateNow));
    }
}
BENCHMARK(BM_SlowestNextOccurrence)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
