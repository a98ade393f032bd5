#include "app/synccommand.h"

#include "app/headlesscommand.h"
#include "platform/uitext.h"
#include "shell/version.h"
#include "store/taskstore.h"
#include "sync/syncengine.h"
#include "sync/syncsettings.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr QStringView SyncOption = u"--sync";

} // namespace

bool isSyncCommand(int argc, char **argv)
{
    return argc >= 2 && std::strcmp(argv[1], "--sync") == 0;
}

std::optional<int> runSyncCommand(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() != SyncOption)
        return std::nullopt;
    HeadlessSession session;
    if (arguments.size() != 1) {
        printLine(stderr, QCoreApplication::translate("velmora", "用法：velmora --sync"));
        return 2;
    }
    const SyncAccount account = readSyncAccount(session.folders().data);
    if (!account.configured()) {
        printLine(stderr, QCoreApplication::translate("velmora", "没有设置同步：请先在同步设置中填写日历的地址。"));
        return 1;
    }
    if (!session.openStore())
        return 1;
    TaskStore &store = session.store();
    const Clock &clock = session.clock();

    QEventLoop loop;
    SyncPassword password;
    lookUpSyncPassword(account, &session.secretStore(), [&](const SyncPassword &found) {
        password = found;
        loop.quit();
    });
    loop.exec();
    // Without a password the server says whether it wants one; a keyring that failed is told.
    if (!password.message.isEmpty())
        printLine(stderr, password.message);

    SyncEngine engine(store, clock);
    engine.setAccount(account.url, account.user, password.password);
    SyncReport report;
    // On a terminal the progress stays on one line, rewritten as it moves; in a log it would be noise.
    const bool terminal = isatty(fileno(stderr)) != 0;
    bool progressShown = false;
    QObject::connect(&engine, &SyncEngine::progress, &loop, [&](const SyncProgress &progress) {
        if (!terminal)
            return;
        std::fputs("\r\033[K", stderr);
        std::fputs(syncProgressText(progress).toUtf8().constData(), stderr);
        std::fflush(stderr);
        progressShown = true;
    });
    QObject::connect(&engine, &SyncEngine::finished, &loop, [&](const SyncReport &r) {
        report = r;
        loop.quit();
    });
    engine.start();
    loop.exec();
    if (progressShown)
        std::fputs("\r\033[K", stderr);
    for (const QString &line : std::as_const(report.unmapped))
        printLine(stderr, line);
    printLine(report.ok ? stdout : stderr, report.summaryText());
    return report.ok ? 0 : 1;
}

} // namespace velmora
