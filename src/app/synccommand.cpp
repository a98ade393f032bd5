#include "app/synccommand.h"

#include "app/appfolders.h"
#include "app/config.h"
#include "app/language.h"
#include "app/velmoraapp.h"
#include "platform/linux/keychainsecretstore.h"
#include "platform/linux/systemclock.h"
#include "platform/uitext.h"
#include "schedule/holidaycalendar.h"
#include "schedule/holidayfiles.h"
#include "shell/version.h"
#include "store/taskstore.h"
#include "sync/syncengine.h"
#include "sync/syncsettings.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr QStringView SyncOption = u"--sync";

void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

QString storeOpeningText(StoreOpening opening)
{
    switch (opening) {
    case StoreOpening::Opened:
        break;
    case StoreOpening::Damaged:
        return uiText(StoreDamagedMessage);
    case StoreOpening::Unreadable:
        return uiText(StoreUnreadableMessage);
    case StoreOpening::TooNew:
        return uiText(StoreTooNewMessage);
    case StoreOpening::ReadOnly:
        return uiText(StoreReadOnlyMessage);
    case StoreOpening::Corrupt:
        return uiText(StoreCorruptMessage);
    }
    return {};
}

} // namespace

bool isSyncCommand(int argc, char **argv)
{
    return argc >= 2 && std::strcmp(argv[1], "--sync") == 0;
}

std::optional<int> runSyncCommand(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() != SyncOption)
        return std::nullopt;
    const AppFolders folders = appFolders();
    (void)prepareDataFolder(folders);
    std::unique_ptr<UiTranslators> translators;
    if (chosenLanguage(folders.data) == UiLanguage::English)
        translators = std::make_unique<UiTranslators>(UiLanguage::English);
    if (arguments.size() != 1) {
        printLine(stderr, QCoreApplication::translate("velmora", "用法：velmora --sync"));
        return 2;
    }
    const SyncAccount account = readSyncAccount(folders.data);
    if (!account.configured()) {
        printLine(stderr, QCoreApplication::translate("velmora", "没有设置同步：请先在同步设置中填写日历的地址。"));
        return 1;
    }

    SystemClock clock;
    // No instance lock: a running program shares the store and sees the commit within a second.
    TaskStore store(clock);
    const StoreOpening opening = store.openAtStartup(folders.data, databasePassword());
    if (opening != StoreOpening::Opened) {
        printLine(stderr, storeOpeningText(opening));
        return 1;
    }
    // Working-day tasks travel with the holidays and make-up days of the known arrangements.
    HolidayCalendar::setCurrent(loadHolidayCalendar(folders.resources, folders.data));

    QEventLoop loop;
    KeychainSecretStore secrets(ApplicationId.toString());
    SyncPassword password;
    lookUpSyncPassword(account, &secrets, [&](const SyncPassword &found) {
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
    QObject::connect(&engine, &SyncEngine::finished, &loop, [&](const SyncReport &r) {
        report = r;
        loop.quit();
    });
    engine.start();
    loop.exec();
    for (const QString &line : std::as_const(report.unmapped))
        printLine(stderr, line);
    printLine(report.ok ? stdout : stderr, report.summaryText());
    return report.ok ? 0 : 1;
}

} // namespace velmora
