// Writes into a store until it is killed; tst_crashsafety kills it at random moments.
//   store_writer FILE PREFIX        inserts and rewrites tasks, printing each name once its
//                                   commit has returned
//   store_writer FILE PREFIX scan   makes every task overdue, then lets the first scan of a run
//                                   handle them all, over and over, printing "overdue" after the
//                                   first commit, "row" as the scan passes each task inside its
//                                   transaction and "scanned" after the tick

#include "platform/fileopener.h"
#include "platform/linux/systemclock.h"
#include "schedule/duescan.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"
#include "support/testsupport.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

class NullOpener final : public velmora::FileOpener {
public:
    void open(const QString &) override { }
};

class NullView final : public velmora::DueScanView {
public:
    void openReminder(velmora::TaskId) override { }
    void setRowStatus(velmora::TaskId, velmora::TaskStatus) override
    {
        // Lets the test kill the scan at a given point inside its transaction, however fast it runs.
        std::printf("row\n");
        std::fflush(stdout);
    }
    void highlightRow(velmora::TaskId) override { }
    void lockList() override { }
    void storeWriteFailed(velmora::StoreWrite) override { }
};

int writeTasks(velmora::TaskStore &store, const QString &prefix)
{
    for (int n = 0;; ++n) {
        const QString name = prefix + QString::number(n);
        const auto id = store.insertTask(velmora::test::dailyTask(name, QStringLiteral("2024-03-05 08:00:00")));
        if (!id)
            return 4;
        // Rewrites of earlier rows too, as the scan does every minute.
        if (!store.markTask(*id) || !store.reschedule(*id, velmora::test::at(2024, 3, 6, 8, 0)))
            return 5;
        std::printf("%s\n", qPrintable(name));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4)
        return 2;
    if (args.size() == 3) {
        velmora::SystemClock clock;
        velmora::TaskStore store(clock);
        if (!store.open(args.at(1), velmora::test::testPassword()))
            return 3;
        return writeTasks(store, args.at(2));
    }

    const velmora::ManualClock clock(velmora::test::at(2024, 3, 12, 9, 0));
    velmora::TaskStore store(clock);
    if (!store.open(args.at(1), velmora::test::testPassword()))
        return 3;
    velmora::TempReminderStore temporary;
    NullOpener files;
    NullView view;
    for (;;) {
        // A week away: every task overdue and unmarked, in one commit.
        if (!store.database().execute(u"UPDATE timedata SET TShowstate=0, TNextDotime='2024-03-05 08:00:00'"))
            return 6;
        std::printf("overdue\n");
        std::fflush(stdout);
        velmora::DueScan scan(store, temporary, clock, files, view);
        scan.setFirstScanPending(true);
        scan.tick();
        std::printf("scanned\n");
        std::fflush(stdout);
    }
}
