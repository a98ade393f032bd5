#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <optional>

namespace velmora {

class SecretStore;

// Where the calendar server is named in the settings file. The password is never kept there.
inline constexpr QStringView SyncSection = u"同步设置";
inline constexpr QStringView CalDavUrlKey = u"CalDavUrl";
inline constexpr QStringView CalDavUserKey = u"CalDavUser";
// The password from the environment (headless machines, tests); when set and not empty it wins
// over the secret store. A run takes it out of the environment as it starts.
inline constexpr char CalDavPasswordVariable[] = "VELMORA_CALDAV_PASSWORD";
// How long a user name may be; a longer one is a paste gone wrong.
inline constexpr qsizetype MaxCalDavUserLength = 256;

// The calendar account: the collection's address and the user. Both empty: no syncing.
struct SyncAccount {
    QUrl url;
    QString user;

    [[nodiscard]] bool configured() const { return !url.isEmpty(); }
    friend bool operator==(const SyncAccount &, const SyncAccount &) = default;
};

// What is wrong with the typed server and user; the fields name which one to fix.
enum class SyncInputProblem {
    None,
    UrlNotWeb, // not an http or https address with a server name
    UrlHasCredentials, // a user name or password inside the address
    UrlHasQuery, // a "?" or "#" part, which a calendar's address has not
    UrlPlainRemote, // plain http to another machine: the password would travel readable
    UserMissing,
    UserInvalid, // line breaks or other control characters, or too long
    UserWithoutUrl,
};

struct SyncInputCheck {
    SyncInputProblem problem = SyncInputProblem::None;
    SyncAccount account; // what to keep, when there is no problem

    [[nodiscard]] bool ok() const { return problem == SyncInputProblem::None; }
    [[nodiscard]] bool aboutUrl() const;
};

// Checks what the user typed (outer spaces do not count). Both empty is an account switched off.
[[nodiscard]] SyncInputCheck checkSyncInput(QStringView url, QStringView user);
[[nodiscard]] QString syncInputProblemText(SyncInputProblem problem);

// What the settings file holds, checked or not: what the settings window shows to be put right.
struct SyncInput {
    QString url;
    QString user;
};
[[nodiscard]] SyncInput readSyncInput(const QString &dataDir);
// The account in the settings file; an entry that does not pass the check reads as no account.
[[nodiscard]] SyncAccount readSyncAccount(const QString &dataDir);
[[nodiscard]] bool writeSyncAccount(const QString &dataDir, const SyncAccount &account);

// The secret store's key for the account's password: "caldav:<user>@<url>".
[[nodiscard]] QString syncSecretKey(const SyncAccount &account);
// The password the environment sets, if any.
[[nodiscard]] std::optional<QString> environmentSyncPassword();

struct SyncPassword {
    enum class Source { Environment, SecretStore, None };
    Source source = Source::None;
    QString password;
    QString message; // for the user, when the secret store failed; empty otherwise

    [[nodiscard]] bool found() const { return source != Source::None; }
};

// The account's password: the environment's, else the secret store's (none without a store).
// `done` runs later from the event loop, never within the call.
void lookUpSyncPassword(const SyncAccount &account, SecretStore *store, std::function<void(const SyncPassword &)> done);

struct SyncSaveResult {
    bool ok = false;
    QString message; // for the user, when it failed
};

// Saves the account to the settings file and the password to the secret store: first the
// password, so that a store that refuses leaves the settings as they were. An empty password
// takes the account's entry away; none (the password is not known, say the store could not be
// read) leaves the store as it is. A changed account's old entry is removed once the new one is
// written. The environment's password, when set, is the one used, so the store is left alone.
// `done` runs later from the event loop.
void saveSyncSettings(const QString &dataDir, SecretStore *store, const SyncAccount &previous,
    const SyncAccount &account, const std::optional<QString> &password,
    std::function<void(const SyncSaveResult &)> done);

} // namespace velmora
