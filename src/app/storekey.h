#pragma once

#include "app/config.h"
#include "platform/secretstore.h"
#include "platform/uitext.h"
#include "store/taskstore.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace velmora {

// A key of the user's own for the store: random, kept in the desktop's keyring and nowhere else.
// The settings file says only whether the store is keyed with it and which keyring entry holds
// it; a store without one keeps the documented default password.
inline constexpr QStringView StoreKeySection = u"安全设置";
// Names the keyring entry "store:<id>"; made once per data folder and kept when the store goes
// back to the default, so that the daily copies made in between still open.
inline constexpr QStringView StoreKeyIdKey = u"StoreKeyId";
// "1": the store is keyed with the entry's key.
inline constexpr QStringView OwnStoreKeyKey = u"OwnStoreKey";

struct StoreKeySetting {
    QString id;
    bool own = false;
};
[[nodiscard]] StoreKeySetting readStoreKeySetting(const QString &dataDir);
[[nodiscard]] bool writeStoreKeySetting(const QString &dataDir, const StoreKeySetting &setting);
[[nodiscard]] QString storeSecretKey(const QString &id);

// The keys to open the store with, in the order to try them.
struct StoreKeys {
    // VELMORA_DB_PASSWORD alone when set; else the user's own key (when the settings say so)
    // then the default, which a store has again when a change of key was cut short.
    QByteArrayList keys;
    // For the user: the settings name a key of the user's own that the keyring could not give.
    // The store must then be left alone.
    QString problem;
    bool own = false;

    [[nodiscard]] bool ok() const { return problem.isEmpty(); }
};

// Looks the keys up; `done` runs once, later from the event loop when the keyring is asked (it
// may ask the user to unlock it), else within the call. `secrets` may be null: no keyring.
void lookUpStoreKeys(const QString &dataDir, const DatabasePassword &password, SecretStore *secrets,
    std::function<void(const StoreKeys &)> done);

// The store opened with the first key that opens it; on failure, the opening of the last one.
struct OpenedStore {
    StoreOpening opening = StoreOpening::Unreadable;
    QByteArray key;
};
// Tries the keys in order while the store only fails to open (a wrong key reads nothing and
// changes nothing). A store found with the default although the settings name a key of the
// user's own has it no longer (a change cut short): the settings are put right.
[[nodiscard]] OpenedStore openStoreWithKeys(TaskStore &store, const QString &dataDir, const StoreKeys &keys);

// The outcome of a change of the store's key.
struct StoreKeyChange {
    bool ok = false;
    // For the user: what happened, or why nothing did.
    QString message;
    // The key the store has now, changed or not.
    QByteArray key;
    bool own = false;
};

// The data folder's own key and the keyring entry's id.
struct OwnStoreKey {
    QString id;
    QByteArray key;
};
// Finds the data folder's own key in the keyring, or makes one (random, 256 bits) and keeps it
// there. `done` gets the key, or the reason (for the user) why there is none. Runs later from
// the event loop.
void fetchOwnStoreKey(const QString &dataDir, SecretStore &secrets,
    std::function<void(const std::optional<OwnStoreKey> &key, const QString &problem)> done);
// Keys the open store with the user's own key. The settings say so first, so that a run cut
// short in between still opens the store (with either key); a failure puts them back and leaves
// the store with `currentKey`.
[[nodiscard]] StoreKeyChange useOwnStoreKey(
    TaskStore &store, const QString &dataDir, const OwnStoreKey &ownKey, const QByteArray &currentKey);
// Keys the open store with the default password again, then tells the settings. The key stays in
// the keyring for the daily copies made with it.
[[nodiscard]] StoreKeyChange useDefaultStoreKey(
    TaskStore &store, const QString &dataDir, const QByteArray &defaultKey, const QByteArray &currentKey);

// The tray command's questions and messages.
inline constexpr QStringView OwnStoreKeyQuestion = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库现在用公开的默认密码加密，本机其他能读到该文件的用户也能读出您的任务。要改用随机生成的密钥，并把"
    "它保存在系统的密钥环中吗？\n\n以后要把任务搬到另一台电脑，请先在这里改回默认密码。");
inline constexpr QStringView DefaultStoreKeyQuestion = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库现在用保存在系统密钥环中的密钥加密。要改回公开的默认密码吗？\n\n改回后可以把数据文件夹复制到另一台"
    "电脑使用，但本机其他能读到该文件的用户也能读出您的任务。");
inline constexpr QStringView StoreKeyFromEnvironmentMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "任务数据库的密码由环境变量 VELMORA_DB_PASSWORD 指定，不能在这里更改。");
inline constexpr QStringView NoKeyringMessage
    = u"" QT_TRANSLATE_NOOP("velmora", "没有可用的系统密钥环，无法为任务数据库保存自己的密钥。");
// %1: why the store could not be opened with its key, as the keyring or the program says it.
inline constexpr QStringView StoreKeyUnavailableMessage = u"" QT_TRANSLATE_NOOP("velmora",
    "任务数据库用保存在系统密钥环中的密钥加密，但现在无法取得该密钥：%1。为保护您的任务，程序没有改动该文件，现在"
    "退出。请解锁密钥环后再启动Velmora。");

} // namespace velmora
