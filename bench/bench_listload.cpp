// Cost of building the task list panel, which happens every time the list is shown.

#include "browse/listmemory.h"
#include "browse/ui/formlist.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

void BM_ListLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    ManualClock clock(makeWallTime(QDate(2024, 3, 5), QTime(12, 0)));
    TaskStore store(clock);
    const QString path = dir.filePath(QStringLiteral("list.mdb"));
    (void)TaskStore::createEmpty(path, "bench", clock);
    (void)store.open(path, "bench");
    (void)store.database().execute(u"BEGIN");
    for (int i = 0; i < state.range(0); ++i) {
        TaskRecord t;
        t.Tname = QStringLiteral("任务 %1").arg(i);
        t.Ticon = 1 + i % 6;
        t.Ttype = QStringLiteral("定时提醒");
        t.Tway = i % 6;
        t.Ttime = QStringLiteral("08:00");
        t.Tstartdate = QStringLiteral("2024-01-01");
        t.Tenddate = QStringLiteral("2024-12-31");
        t.Tspace2 = QStringLiteral("1010100");
        t.Taddtime = QStringLiteral("2024-01-01 00:00:00");
        t.TNextDotime = QStringLiteral("2024-03-06 08:00:00");
        (void)store.insertTask(t);
    }
    (void)store.database().execute(u"COMMIT");
    TempReminderStore temporary;
    ListMemory memory;
    QWidget parent;
    for (auto _ : state) {
        FormList list(store, temporary, clock, memory, &parent);
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_ListLoad)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
