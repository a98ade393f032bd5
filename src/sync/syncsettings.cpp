/*
 * Validates, stores and reads the sync account: the collection URL and user name go to the
 * settings file, while the password comes from the environment or lives in the system's secret
 * store. checkSyncInput trims and checks what was typed, and it returns a normalized account only
 * when both fields pass. readSyncAccount runs the same check on what the file holds, so a bad
 * stored value yields the default account rather than a broken one. lookUpSyncPassword and
 * saveSyncSettings answer through callbacks; the paths that skip the secret store post their
 * answer to the event loop with later, as the store's own answers arrive.
 */
#include "sync/syncsettings.h"

#include "platform/environmentsecret.h"
#include "platform/secretstore.h"
#include "platform/uitext.h"
#include "platform/urlopener.h"
#include "store/inifile.h"
#include "sync/caldavclient.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <utility>

namespace velmora {

namespace {

SyncInputProblem urlProblem(const QUrl &url)
{
    if (!isWebAddress(url))
        return SyncInputProblem::UrlNotWeb;
    // Kept in the settings file, a password there would be readable by anyone who reads it.
    if (!url.userInfo().isEmpty())
        return SyncInputProblem::UrlHasCredentials;
    if (url.hasQuery() || url.hasFragment())
        return SyncInputProblem::UrlHasQuery;
    // The client sends no password over it anyway; better said here than as a failed sync.
    if (!passwordMayTravelTo(url))
        return SyncInputProblem::UrlPlainRemote;
    return SyncInputProblem::None;
}

SyncInputProblem userProblem(QStringView user)
{
    if (user.isEmpty())
        return SyncInputProblem::UserMissing;
    if (user.size() > MaxCalDavUserLength)
        return SyncInputProblem::UserInvalid;
    for (const QChar c : user) {
        // A line break would end the settings file's line; a colon ends the user name in the
        // server's basic authentication.
        if (c.category() == QChar::Other_Control || c == u':' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return SyncInputProblem::UserInvalid;
    }
    return SyncInputProblem::None;
}

// Runs `done` from the event loop, as the secret store's answers do.
template<typename Result> void later(std::function<void(const Result &)> done, Result result)
{
    // The result is moved into the lambda so that it outlives the caller's frame; done runs once
    // the event loop turns, never inside this call.
    QTimer::singleShot(0, [done = std::move(done), result = std::move(result)] { done(result); });
}

QString secretFailureText(QStringView message, const QString &reason)
{
    return uiText(message).arg(reason);
}

} // namespace

bool SyncInputCheck::aboutUrl() const
{
    // UserWithoutUrl counts as a URL problem too: the missing piece is the address.
    switch (problem) {
    case SyncInputProblem::UrlNotWeb:
    case SyncInputProblem::UrlHasCredentials:
    case SyncInputProblem::UrlHasQuery:
    case SyncInputProblem::UrlPlainRemote:
    case SyncInputProblem::UserWithoutUrl:
        return true;
    default:
        return false;
    }
}

SyncInputCheck checkSyncInput(QStringView url, QStringView user)
{
    // Leading and trailing spaces are ignored. An empty URL with an empty user is no problem: it
    // gives the empty account, which switches syncing off.
    url = url.trimmed();
    user = user.trimmed();
    if (url.isEmpty())
        return { user.isEmpty() ? SyncInputProblem::None : SyncInputProblem::UserWithoutUrl, {} };
    // StrictMode makes malformed percent-encoding and disallowed characters give an invalid URL
    // instead of being silently fixed up.
    const QUrl address(url.toString(), QUrl::StrictMode);
    if (const SyncInputProblem problem = urlProblem(address); problem != SyncInputProblem::None)
        return { problem, {} };
    if (const SyncInputProblem problem = userProblem(user); problem != SyncInputProblem::None)
        return { problem, {} };
    return { SyncInputProblem::None, { address.adjusted(QUrl::NormalizePathSegments), user.toString() } };
}

QString syncInputProblemText(SyncInputProblem problem)
{
    switch (problem) {
    case SyncInputProblem::None:
        return {};
    case SyncInputProblem::UrlNotWeb:
        return QCoreApplication::translate("velmora",
            "请输入以 http:// 或 https:// 开头的完整服务器地址，例如 https://dav.example.com/calendars/me/tasks/");
    case SyncInputProblem::UrlHasCredentials:
        return QCoreApplication::translate(
            "velmora", "服务器地址中不能包含用户名或密码，请分别填在“用户名”和“密码”栏中。");
    case SyncInputProblem::UrlHasQuery:
        return QCoreApplication::translate("velmora", "服务器地址中不能包含“?”或“#”及其后的部分。");
    case SyncInputProblem::UrlPlainRemote:
        return QCoreApplication::translate(
            "velmora", "以 http:// 开头的地址只能用于本机。其他服务器请使用 https://，以免密码以明文传送。");
    case SyncInputProblem::UserMissing:
        return QCoreApplication::translate("velmora", "请输入用户名。");
    case SyncInputProblem::UserInvalid:
        return QCoreApplication::translate("velmora", "用户名不能包含冒号、换行等控制字符，且不能超过 %1 个字符。")
            .arg(MaxCalDavUserLength);
    case SyncInputProblem::UserWithoutUrl:
        return QCoreApplication::translate("velmora", "请先输入服务器地址。");
    }
    return {};
}

SyncInput readSyncInput(const QString &dataDir)
{
    // These are the raw stored texts, unchecked; readSyncAccount is the checked reading.
    return { ReadSetting(u"GET", SyncSection, CalDavUrlKey, dataDir),
        ReadSetting(u"GET", SyncSection, CalDavUserKey, dataDir) };
}

SyncAccount readSyncAccount(const QString &dataDir)
{
    const SyncInput input = readSyncInput(dataDir);
    // When the check fails, the account part was built empty, so a hand-edited file with a bad
    // value yields no account.
    return checkSyncInput(input.url, input.user).account;
}

bool writeSyncAccount(const QString &dataDir, const SyncAccount &account)
{
    // Thanks to &&, the user is not written when the URL write fails. The URL is stored fully
    // encoded, so it parses again under StrictMode when read back.
    return WriteSetting(SyncSection, CalDavUrlKey, account.url.toString(QUrl::FullyEncoded), dataDir)
        && WriteSetting(SyncSection, CalDavUserKey, account.user, dataDir);
}

QString syncSecretKey(const SyncAccount &account)
{
    return u"caldav:" + account.user + u'@' + account.url.toString(QUrl::FullyEncoded);
}

std::optional<QString> environmentSyncPassword()
{
    // Taken out of the environment at start-up: the programs a run starts never see it.
    const std::optional<QByteArray> password = environmentSecret(CalDavPasswordVariable);
    // An empty variable counts as unset, so lookup falls through to the secret store.
    if (!password || password->isEmpty())
        return std::nullopt;
    return QString::fromLocal8Bit(*password);
}

void lookUpSyncPassword(const SyncAccount &account, SecretStore *store, std::function<void(const SyncPassword &)> done)
{
    if (const std::optional<QString> password = environmentSyncPassword())
        return later(std::move(done), SyncPassword { SyncPassword::Source::Environment, *password, {} });
    // With no store or no account, the answer is the same empty password as a NotFound answer.
    if (!store || !account.configured())
        return later(std::move(done), SyncPassword {});
    store->read(syncSecretKey(account), [done = std::move(done)](const SecretResult &result) {
        switch (result.status) {
        case SecretStatus::Ok:
            done({ SyncPassword::Source::SecretStore, result.secret, {} });
            break;
        case SecretStatus::NotFound:
            done({});
            break;
        case SecretStatus::Failed:
            done({ SyncPassword::Source::None, {},
                secretFailureText(
                    u"" QT_TRANSLATE_NOOP("velmora", "无法从系统的密钥环读取同步密码：%1"), result.reason) });
            break;
        }
    });
}

void saveSyncSettings(const QString &dataDir, SecretStore *store, const SyncAccount &previous,
    const SyncAccount &account, const std::optional<QString> &password,
    std::function<void(const SyncSaveResult &)> done)
{
    // The store is touched only when one exists, no environment password overrides it, and the
    // caller gave a password: nullopt keeps the stored one, while an empty string deletes it.
    const bool touchStore = store && !environmentSyncPassword() && password.has_value();
    // The settings are written once the password is where it belongs.
    auto finish = [dataDir, store, previous, account, touchStore, done](bool late) {
        SyncSaveResult result { true, {} };
        if (!writeSyncAccount(dataDir, account)) {
            result = { false,
                QCoreApplication::translate("velmora", "同步设置无法写入设置文件 time.ini（文件只读或磁盘已满）。") };
        } else if (touchStore && previous.configured() && syncSecretKey(previous) != syncSecretKey(account)) {
            // The old account's password would otherwise stay in the store unused.
            store->remove(syncSecretKey(previous), [](const SecretResult &) {});
        }
        // With late set, the call is already inside a store callback, so done is called directly;
        // otherwise the answer is posted, making it asynchronous either way.
        if (late)
            done(result);
        else
            later(done, result);
    };

    if (!touchStore || !account.configured()) {
        // With no keyring and a non-empty password to keep, the save is refused rather than the
        // password being dropped, and the settings file is not written.
        if (!store && !environmentSyncPassword() && account.configured() && password && !password->isEmpty()) {
            return later(std::move(done),
                SyncSaveResult { false,
                    QCoreApplication::translate("velmora",
                        "没有可用的系统密钥环，密码无法保存。可以改用环境变量 VELMORA_CALDAV_PASSWORD 提供密码。") });
        }
        // For example, a cleared account (empty URL) writes empty settings and leaves the store
        // untouched.
        return finish(false);
    }
    const auto stored = [finish, done](const SecretResult &result, QStringView failure) {
        // On a store failure the settings file is not written, so it never names an account whose
        // password change did not happen.
        if (result.status == SecretStatus::Failed)
            done({ false, secretFailureText(failure, result.reason) });
        else
            finish(true);
    };
    const QString key = syncSecretKey(account);
    if (password->isEmpty()) {
        store->remove(key, [stored](const SecretResult &result) {
            stored(result, u"" QT_TRANSLATE_NOOP("velmora", "无法从系统的密钥环删除同步密码：%1"));
        });
    } else {
        store->write(key, *password, [stored](const SecretResult &result) {
            stored(result, u"" QT_TRANSLATE_NOOP("velmora", "无法把同步密码保存到系统的密钥环：%1"));
        });
    }
}

} // namespace velmora
