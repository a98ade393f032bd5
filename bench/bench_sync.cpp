// Two-way sync of 1 000 tasks through a private Radicale: the first sync of a home that has them
// all (every task sent), the first sync of an empty home (every task received), an incremental
// syncs with ten tasks changed on either side, and one with nothing changed. Then a third home's
// first sync with one 50 MB event more on the server, with the process's peak memory before and
// after: the event is left out, and its download stops at the cap. Run with ./dev.sh bench.

#include "benchsupport.h"
#include "platform/clock.h"
#include "store/taskstore.h"
#include "support/radicale.h"
#include "sync/syncengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <sys/resource.h>

using namespace velmora;

namespace {

constexpr int TaskCount = 1000;
constexpr int Changed = 10;

long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct Home {
    explicit Home(const test::Radicale &server)
        : Home(server.calendarUrl())
    {
    }
    explicit Home(const QUrl &calendar)
    {
        (void)QDir(dir.path()).mkpath(QStringLiteral("Pro_mdbs"));
        ok = TaskStore::createEmpty(dir.filePath(DatabaseRelativePath.toString()), "bench", clock)
            && store.open(dir.filePath(DatabaseRelativePath.toString()), "bench");
        engine.setAccount(calendar, test::Radicale::User.toString(), test::Radicale::Password.toString());
    }

    // Milliseconds, or -1 when the sync failed.
    qint64 sync(const char *what)
    {
        std::optional<SyncReport> report;
        const auto connection
            = QObject::connect(&engine, &SyncEngine::finished, [&](const SyncReport &r) { report = r; });
        QElapsedTimer timer;
        timer.start();
        engine.start();
        while (!report)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 ms = timer.elapsed();
        QObject::disconnect(connection);
        std::printf("%-44s %7lld ms  (sent %d, received %d)%s%s\n", what, ms, report->uploaded, report->received,
            report->ok ? "" : "  FAILED: ", qPrintable(report->message));
        return report->ok ? ms : -1;
    }

    void renameSome(const QString &prefix)
    {
        const auto all = store.allTasksNewestFirst();
        int n = 0;
        for (TaskRecord t : all.value_or(std::vector<TaskRecord> {})) {
            if (n++ == Changed)
                break;
            t.Tname = prefix + t.Tname;
            (void)store.updateTask(t);
        }
    }

    QTemporaryDir dir;
    ManualClock clock { makeWallTime(QDate(2026, 12, 16), QTime(9, 0)) };
    TaskStore store { clock };
    SyncEngine engine { store, clock };
    bool ok = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::Radicale server;
    if (!server.ok()) {
        std::fprintf(stderr, "Radicale did not start: %s\n", qPrintable(server.errorOutput()));
        return 1;
    }
    Home a(server);
    Home b(server);
    if (!a.ok || !b.ok)
        return 1;
    const WallTime next = makeWallTime(QDate(2026, 12, 17), QTime(8, 0));
    (void)a.store.beginBatch();
    for (int i = 0; i < TaskCount; ++i)
        (void)a.store.insertTask(bench::dailyRunFileTask(i, next));
    (void)a.store.commitBatch();

    std::printf("%d tasks\n", TaskCount);
    bool ok = a.sync("first sync, sending every task") >= 0;
    ok = b.sync("first sync of an empty home, receiving all") >= 0 && ok;
    a.renameSome(QStringLiteral("A "));
    ok = a.sync("incremental, 10 changed here") >= 0 && ok;
    b.renameSome(QStringLiteral("B "));
    ok = b.sync("incremental, 10 changed here, 10 there") >= 0 && ok;
    ok = a.sync("incremental, 10 changed there") >= 0 && ok;
    ok = a.sync("incremental, nothing changed") >= 0 && ok;

    // Radicale itself takes longer than a request may to list a 50 MB event: a server of the
    // tests' own hands it out as fast as it is read.
    test::LyingCalDav liar(server, QStringLiteral(VELMORA_SYNC_TEST_DIR "/lyingcaldav.py"));
    if (!liar.ok() || !liar.behave({ QStringLiteral("huge 50") })) {
        std::fprintf(stderr, "lyingcaldav.py did not start: %s\n", qPrintable(liar.errorOutput()));
        return 1;
    }
    Home c(liar.calendarUrl());
    if (!c.ok)
        return 1;
    const long before = peakMegabytes();
    ok = c.sync("first sync of an empty home, one 50 MB event more") >= 0 && ok;
    std::printf("peak memory %ld MB before, %ld MB after\n", before, peakMegabytes());
    return ok ? 0 : 1;
}
