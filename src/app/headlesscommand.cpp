#include "app/headlesscommand.h"

#include "app/config.h"
#include "app/storekey.h"
#include "app/velmoraapp.h"
#include "platform/uitext.h"
#include "schedule/holidaycalendar.h"
#include "schedule/holidayfiles.h"
#include "shell/version.h"

#include <QEventLoop>

#include <optional>

namespace velmora {

namespace {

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

HeadlessSession::HeadlessSession()
    : m_folders(appFolders())
{
    // A fresh data folder gets the empty store, as at the program's first start.
    (void)prepareDataFolder(m_folders);
    if (chosenLanguage(m_folders.data) == UiLanguage::English)
        m_translators = std::make_unique<UiTranslators>(UiLanguage::English);
}

bool HeadlessSession::openStore()
{
    // A key of the user's own is asked of the keyring only when the settings name one.
    std::optional<StoreKeys> keys;
    QEventLoop loop;
    lookUpStoreKeys(m_folders.data, databasePassword(), &secretStore(), [&keys, &loop](const StoreKeys &found) {
        keys = found;
        loop.quit();
    });
    if (!keys)
        loop.exec();
    if (!keys->ok()) {
        printLine(stderr, uiText(StoreKeyUnavailableMessage).arg(keys->problem));
        return false;
    }
    const StoreOpening opening = openStoreWithKeys(m_store, m_folders.data, *keys).opening;
    if (opening != StoreOpening::Opened) {
        printLine(stderr, storeOpeningText(opening));
        return false;
    }
    // Working-day tasks travel with the holidays and make-up days of the known arrangements.
    HolidayCalendar::setCurrent(loadHolidayCalendar(m_folders.resources, m_folders.data));
    return true;
}

void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace velmora
