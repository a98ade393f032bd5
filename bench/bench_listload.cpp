// Cost of the task list panel: opening it (built from the store, shown and painted), sorting it
// by a header click and reading it again after a change to the store, at 100 to 100 000 tasks. Run offscreen. After the
// timings the list's memory per task is printed, each size measured in a process of its own so that what earlier rounds
// freed does not hide what the list keeps.

#include "browse/listmemory.h"
#include "browse/ui/formlist.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

using namespace velmora;

namespace {

constexpr int TemporaryCount = 3;

// A store of `count` tasks in a temporary folder, a few temporary reminders, and a shown
// parent of the main window's panel size.
struct ListFixture {
    QTemporaryDir dir;
    ManualClock clock { makeWallTime(QDate(2024, 3, 5), QTime(12, 0)) };
    TaskStore store { clock };
    TempReminderStore temporary;
    ListMemory memory;
    QWidget host;

    explicit ListFixture(qint64 count)
    {
        const QString path = dir.filePath(QStringLiteral("list.mdb"));
        (void)TaskStore::createEmpty(path, "bench", clock);
        (void)store.open(path, "bench");
        // One transaction for all: each insert alone would commit. (A bare BEGIN here makes every
        // insert fail, as an insert opens its own transaction outside a batch.)
        (void)store.beginBatch();
        for (qint64 i = 0; i < count; ++i)
            (void)store.insertTask(task(i));
        (void)store.commitBatch();
        for (int i = 0; i < TemporaryCount; ++i)
            temporary.append({ QStringLiteral("临时 %1").arg(i), QDate(2024, 3, 6), QTime(9, i), {}, {} }, clock.now());
        host.resize(570, 377);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
    }

    static TaskRecord task(qint64 i)
    {
        TaskRecord t;
        // Names in an order of their own, so that sorting moves rows.
        t.Tname = QStringLiteral("任务 %1").arg((i * 7919) % 100003);
        t.Ticon = int(1 + i % 6);
        t.Ttype = QStringLiteral("定时提醒");
        t.Tway = int(i % 6);
        t.Ttime = QStringLiteral("08:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
        t.Tstartdate = QStringLiteral("2024-01-01");
        t.TendYN = int(i % 2);
        t.Tenddate = QStringLiteral("2024-12-31");
        t.Tspace = 1 + i % 12;
        t.Tspace2 = QStringLiteral("1010100");
        t.TuseYN = i % 10 == 0 ? 0 : 1;
        t.Taddtime = QStringLiteral("2024-01-01 00:00:00");
        t.TNextDotime = QStringLiteral("2024-03-06 08:00:00");
        return t;
    }

    // As the main window shows a panel: built, shown, laid out and painted.
    std::unique_ptr<FormList> open()
    {
        auto list = std::make_unique<FormList>(store, temporary, clock, memory, &host);
        list->show();
        settle();
        return list;
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// One store per size, shared by the benchmarks: filling 100 000 rows takes a while. Emptied
// before the application object goes.
std::map<qint64, std::unique_ptr<ListFixture>> s_fixtures;

ListFixture &fixture(qint64 count)
{
    auto &f = s_fixtures[count];
    if (!f)
        f = std::make_unique<ListFixture>(count);
    return *f;
}

void BM_ListOpen(benchmark::State &state)
{
    ListFixture &f = fixture(state.range(0));
    f.open().reset(); // warm-up round
    for (auto _ : state) {
        auto list = f.open();
        benchmark::DoNotOptimize(list->rowCount());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

// A click on a header; each click flips the order, so every round moves every row.
void sortByHeader(benchmark::State &state, int section)
{
    ListFixture &f = fixture(state.range(0));
    const auto list = f.open();
    QHeaderView *header = list->list()->header();
    Q_EMIT header->sectionClicked(section); // warm-up round
    ListFixture::settle();
    for (auto _ : state) {
        Q_EMIT header->sectionClicked(section);
        ListFixture::settle();
        benchmark::DoNotOptimize(list->rowCount());
    }
}

void BM_SortByName(benchmark::State &state)
{
    sortByHeader(state, 1); // 任务名称
}

void BM_SortBySchedule(benchmark::State &state)
{
    sortByHeader(state, 3); // 执行方式
}

// The list read again after a change to the store. One that shows nothing new (the scan's marks,
// a sync's bookkeeping) reads and compares, and leaves the rows; one that does (a task stopped)
// replaces them and gives back the selection, the colours and the bands.
void BM_ListReloadUnchanged(benchmark::State &state)
{
    ListFixture &f = fixture(state.range(0));
    const auto list = f.open();
    list->reload(); // warm-up round
    for (auto _ : state) {
        list->reload();
        benchmark::DoNotOptimize(list->rowCount());
    }
}

void BM_ListReloadChanged(benchmark::State &state)
{
    ListFixture &f = fixture(state.range(0));
    const auto list = f.open();
    list->selectRow(list->rowCount() / 2);
    const TaskId changed = list->rowText(TemporaryCount + 1, 6).toLongLong();
    list->highlightRow(changed);
    bool enabled = true;
    for (auto _ : state) {
        state.PauseTiming();
        enabled = !enabled;
        (void)f.store.setEnabled(changed, enabled, QStringLiteral("2024-03-06 08:00:00"));
        state.ResumeTiming();
        list->reload();
        ListFixture::settle();
        benchmark::DoNotOptimize(list->rowCount());
    }
    // Left as found for the other benchmarks.
    (void)f.store.setEnabled(changed, true, QStringLiteral("2024-03-06 08:00:00"));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ListOpen)->Apply(sizes);
BENCHMARK(BM_SortByName)->Apply(sizes);
BENCHMARK(BM_SortBySchedule)->Apply(sizes);
BENCHMARK(BM_ListReloadUnchanged)->Apply(sizes);
BENCHMARK(BM_ListReloadChanged)->Apply(sizes);

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// What an open list of `count` tasks keeps, per task. A small list is opened first so that
// the fonts, the style and the store's cache are not counted.
int measureMemory(qint64 count)
{
    ListFixture f(count);
    {
        ListFixture small(10);
        (void)small.open();
    }
    (void)f.store.forEachTaskNewestFirst([](const TaskRecord &) {});
    malloc_trim(0);
    const qint64 rss = residentBytes();
    const qint64 heap = heapBytes();
    const auto list = f.open();
    const qint64 rows = list->rowCount();
    std::printf("list memory at %7lld tasks: RSS %6.0f B/task, heap %6.0f B/task\n", static_cast<long long>(count),
        double(residentBytes() - rss) / double(rows), double(heapBytes() - heap) / double(rows));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr const char *MemoryOption = "--list-memory=";
    if (argc == 2 && std::strncmp(argv[1], MemoryOption, std::strlen(MemoryOption)) == 0)
        return measureMemory(std::atoll(argv[1] + std::strlen(MemoryOption)));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_fixtures.clear();

    std::fflush(stdout);
    for (const qint64 count : { 100, 1000, 10000, 100000 }) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), { u"--list-memory=" + QString::number(count) });
        (void)child.waitForFinished(-1);
    }
    return 0;
}
