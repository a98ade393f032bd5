// Writes tasks into a store until it is killed, printing each task's name once its commit
// has returned. tst_crashsafety kills it at random moments.

#include "platform/linux/systemclock.h"
#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    velmora::SystemClock clock;
    velmora::TaskStore store(clock);
    if (!store.open(args.at(1), velmora::test::testPassword()))
        return 3;
    const QString prefix = args.at(2);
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
