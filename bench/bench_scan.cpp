// Cost of one scan tick against stores of growing size, and of the slowest next-occurrence
// calculation. Run with ./dev.sh bench.

#include "benchsupport.h"
#include "platform/clock.h"
#include "platform/fileopener.h"
#include "schedule/duescan.h"
#include "schedule/nextoccurrence.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace velmora;
using velmora::bench::NullOpener;
using velmora::bench::NullView;

namespace {

const WallTime Now = makeWallTime(QDate(2024, 3, 5), QTime(12, 0, 0));

// A store of `count` tasks spread over the coming days, the first `due` of them due now.
struct Fixture {
    QTemporaryDir dir;
    ManualClock clock { Now };
    TaskStore store { clock };
    TempReminderStore temporary;
    NullOpener files;
    NullView view;
    DueScan scan { store, temporary, clock, files, view };
    std::vector<TaskId> dueIds;

    Fixture(int count, int due)
    {
        const QString path = dir.filePath(QStringLiteral("bench.mdb"));
        (void)TaskStore::createEmpty(path, "bench", clock);
        (void)store.open(path, "bench");
        (void)store.database().execute(u"BEGIN");
        for (int i = 0; i < count; ++i) {
            const bool isDue = i < due;
            const WallTime next = isDue ? Now : Now.addSecs(60 + qint64(i) * 37 % (30 * 86400));
            const TaskId id = *store.insertTask(bench::dailyRunFileTask(i, next));
            if (isDue)
                dueIds.push_back(id);
        }
        (void)store.database().execute(u"COMMIT");
        scan.setFirstScanPending(false);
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

// The due query as written, which the tick skips while nothing can be due.
void BM_DueQueryAsWritten(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.dueTasks(true));
}
BENCHMARK(BM_DueQueryAsWritten)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
