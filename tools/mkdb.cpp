// Writes an empty task store keyed with the default password; the build ships it as the
// backup that start-up restores from.
#include "platform/clock.h"
#include "store/taskstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velmora_mkdb <file>\n");
        return 2;
    }
    const QString path = args.at(1);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The clock only serves the date functions, which creating the schema never calls.
    const velmora::ManualClock clock;
    if (!velmora::TaskStore::createEmpty(path, velmora::DefaultDatabasePassword.toUtf8(), clock)) {
        std::fprintf(stderr, "velmora_mkdb: could not create %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
