#include "app/storekey.h"

#include "store/inifile.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUuid>

#include <array>
#include <cstdio>

namespace velmora {

namespace {

// SQLCipher's raw key form: 256 random bits need no key derivation, which costs every opening.
QByteArray newStoreKey()
{
    std::array<quint32, 8> words {};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bits(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    return "x'" + bits.toHex() + "'";
}

QString keyringFailed(const QString &reason)
{
    return QCoreApplication::translate("velmora", "无法使用系统的密钥环：%1。任务数据库没有改动。").arg(reason);
}

QString settingsUnwritable()
{
    return QCoreApplication::translate(
        "velmora", "设置文件 time.ini 无法写入（文件只读或磁盘已满）。任务数据库没有改动。");
}

// A change of key waits for no write in progress: it would have to be undone with it.
QString storeBusy()
{
    return QCoreApplication::translate("velmora", "任务数据库正在写入，请稍后再试");
}

QString rekeyFailed(const QString &reason)
{
    return QCoreApplication::translate("velmora", "任务数据库无法重新加密：%1。数据库仍使用原来的密码。").arg(reason);
}

} // namespace

StoreKeySetting readStoreKeySetting(const QString &dataDir)
{
    return { ReadSetting(u"GET", StoreKeySection, StoreKeyIdKey, dataDir),
        ReadSetting(u"GET", StoreKeySection, OwnStoreKeyKey, dataDir) == u"1" };
}

bool writeStoreKeySetting(const QString &dataDir, const StoreKeySetting &setting)
{
    return WriteSetting(StoreKeySection, StoreKeyIdKey, setting.id, dataDir)
        && WriteSetting(StoreKeySection, OwnStoreKeyKey, setting.own ? QStringLiteral("1") : QString(), dataDir);
}

QString storeSecretKey(const QString &id)
{
    return u"store:" + id;
}

void lookUpStoreKeys(const QString &dataDir, const DatabasePassword &password, SecretStore *secrets,
    std::function<void(const StoreKeys &)> done)
{
    const StoreKeySetting setting = readStoreKeySetting(dataDir);
    if (password.fromEnvironment || !setting.own || setting.id.isEmpty())
        return done({ { password.key }, {}, false });
    if (!secrets)
        return done({ {}, QCoreApplication::translate("velmora", "没有可用的系统密钥环"), true });
    secrets->read(storeSecretKey(setting.id), [defaultKey = password.key, done](const SecretResult &result) {
        switch (result.status) {
        case SecretStatus::Ok:
            if (!result.secret.isEmpty())
                return done({ { result.secret.toUtf8(), defaultKey }, {}, true });
            break;
        case SecretStatus::NotFound:
            break;
        case SecretStatus::Failed:
            return done({ {}, result.reason, true });
        }
        done({ {}, QCoreApplication::translate("velmora", "密钥环中没有这个数据文件夹的密钥"), true });
    });
}

OpenedStore openStoreWithKeys(TaskStore &store, const QString &dataDir, const StoreKeys &keys)
{
    OpenedStore opened;
    for (const QByteArray &key : keys.keys) {
        opened = { store.openAtStartup(dataDir, key), key };
        if (opened.opening != StoreOpening::Unreadable)
            break;
    }
    if (opened.opening == StoreOpening::Opened && keys.own && opened.key != keys.keys.first()) {
        StoreKeySetting setting = readStoreKeySetting(dataDir);
        setting.own = false;
        if (!writeStoreKeySetting(dataDir, setting))
            std::fprintf(stderr, "velmora: the store has the default password again, which time.ini cannot record\n");
    }
    return opened;
}

void fetchOwnStoreKey(const QString &dataDir, SecretStore &secrets,
    std::function<void(const std::optional<OwnStoreKey> &key, const QString &problem)> done)
{
    const QString known = readStoreKeySetting(dataDir).id;
    const QString id = known.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : known;
    const auto makeOne = [&secrets, id, done] {
        const QByteArray key = newStoreKey();
        secrets.write(storeSecretKey(id), QString::fromLatin1(key), [id, key, done](const SecretResult &result) {
            if (result.ok())
                done(OwnStoreKey { id, key }, {});
            else
                done(std::nullopt, keyringFailed(result.reason));
        });
    };
    if (known.isEmpty())
        return makeOne();
    // The folder's key from an earlier time: the daily copies made with it open with it still.
    secrets.read(storeSecretKey(id), [id, makeOne, done](const SecretResult &result) {
        if (result.status == SecretStatus::Failed)
            done(std::nullopt, keyringFailed(result.reason));
        else if (result.ok() && !result.secret.isEmpty())
            done(OwnStoreKey { id, result.secret.toUtf8() }, {});
        else
            makeOne();
    });
}

StoreKeyChange useOwnStoreKey(
    TaskStore &store, const QString &dataDir, const OwnStoreKey &ownKey, const QByteArray &currentKey)
{
    if (!store.isOpen() || store.inBatch())
        return { false, rekeyFailed(storeBusy()), currentKey, false };
    if (!writeStoreKeySetting(dataDir, { ownKey.id, true }))
        return { false, settingsUnwritable(), currentKey, false };
    if (!store.database().rekey(ownKey.key)) {
        const QString reason = store.errorString();
        (void)writeStoreKeySetting(dataDir, { ownKey.id, false });
        return { false, rekeyFailed(reason), currentKey, false };
    }
    return { true,
        QCoreApplication::translate(
            "velmora", "任务数据库已改用保存在系统密钥环中的密钥加密，以后的每日备份也使用该密钥。"),
        ownKey.key, true };
}

StoreKeyChange useDefaultStoreKey(
    TaskStore &store, const QString &dataDir, const QByteArray &defaultKey, const QByteArray &currentKey)
{
    if (!store.isOpen() || store.inBatch())
        return { false, rekeyFailed(storeBusy()), currentKey, true };
    if (!store.database().rekey(defaultKey))
        return { false, rekeyFailed(store.errorString()), currentKey, true };
    // Should this fail, the next start finds the default after the own key and says it then.
    StoreKeySetting setting = readStoreKeySetting(dataDir);
    setting.own = false;
    (void)writeStoreKeySetting(dataDir, setting);
    return { true,
        QCoreApplication::translate(
            "velmora", "任务数据库已改回默认密码。密钥仍保存在系统密钥环中，用于打开此前的每日备份。"),
        defaultKey, false };
}

} // namespace velmora
