// Cost of building the task list panel, which happens every time the list is shown, and of
// sorting it by a header click.

#include "browse/listmemory.h"
#include "browse/ui/formlist.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// A store of `count` tasks in a temporary folder.
struct ListFixture {
    QTemporaryDir dir;
    ManualClock clock { makeWallTime(QDate(2024, 3, 5), QTime(12, 0)) };
    TaskStore store { clock };
    TempReminderStore temporary;
    ListMemory memory;
    QWidget parent;

    explicit ListFixture(qint64 count)
    {
        const QString path = dir.filePath(QStringLiteral("list.mdb"));
        (void)TaskStore::createEmpty(path, "bench", clock);
        (void)store.open(path, "bench");
        (void)store.database().execute(u"BEGIN");
        for (qint64 i = 0; i < count; ++i)
            (void)store.insertTask(task(i));
        (void)store.database().execute(u"COMMIT");
    }

    static TaskRecord task(qint64 i)
    {
        TaskRecord t;
        // Names in an order of their own, so that sorting moves rows.
        t.Tname = QStringLiteral("任务 %1").arg((i * 7919) % 100003);
        t.Ticon = int(1 + i % 6);
        t.Ttype = QStringLiteral("定时提醒");
        t.Tway = int(i % 6);
        t.Ttime = QStringLiteral("08:00");
        t.Tstartdate = QStringLiteral("2024-01-01");
        t.Tenddate = QStringLiteral("2024-12-31");
        t.Tspace2 = QStringLiteral("1010100");
        t.Taddtime = QStringLiteral("2024-01-01 00:00:00");
        t.TNextDotime = QStringLiteral("2024-03-06 08:00:00");
        return t;
    }
};

void BM_ListLoad(benchmark::State &state)
{
    ListFixture f(state.range(0));
    for (auto _ : state) {
        FormList list(f.store, f.temporary, f.clock, f.memory, &f.parent);
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_ListLoad)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A click on the 任务名称 header; each click flips the order, so every round moves every row.
void BM_SortByName(benchmark::State &state)
{
    ListFixture f(state.range(0));
    FormList list(f.store, f.temporary, f.clock, f.memory, &f.parent);
    for (auto _ : state) {
        Q_EMIT list.list()->header()->sectionClicked(1);
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_SortByName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
