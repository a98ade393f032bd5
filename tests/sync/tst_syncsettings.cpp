// The sync account in the settings file and its password in the secret store: what a typed
// address and user may be, reading them back, where the password comes from, and saving both
// in the right order. The password never reaches time.ini.

#include "store/inifile.h"
#include "support/fakesecretstore.h"
#include "support/testsupport.h"
#include "sync/syncsettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(velmora::SyncInputProblem)
Q_DECLARE_METATYPE(velmora::SyncPassword::Source)

namespace {

const QString UrlA = u"https://dav.example.com/calendars/me/tasks/"_s;
const QString UrlB = u"https://other.example.org/dav/work/"_s;

SyncAccount account(const QString &url, const QString &user)
{
    return { QUrl(url), user };
}

// Waits for the one answer of an asynchronous call; none when it came within the call or never.
template<typename Result, typename Call> std::optional<Result> answerOf(Call call)
{
    const auto answers = std::make_shared<QList<Result>>();
    call([answers](const Result &r) { answers->append(r); });
    if (!answers->isEmpty())
        return std::nullopt;
    if (!QTest::qWaitFor([&] { return !answers->isEmpty(); }, 5000))
        return std::nullopt;
    QTest::qWait(10);
    return answers->size() == 1 ? std::optional<Result>(answers->first()) : std::nullopt;
}

QStringList sortedEntries(const QHash<QString, QString> &entries)
{
    QStringList out;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        out.append(it.key() + u'=' + it.value());
    out.sort();
    return out;
}

} // namespace

class TestSyncSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void typedInputIsChecked_data();
    void typedInputIsChecked();
    void problemsAreTold();
    void settingsFileReadsBack_data();
    void settingsFileReadsBack();
    void passwordLookup_data();
    void passwordLookup();
    void saveKeepsPasswordOutOfSettings_data();
    void saveKeepsPasswordOutOfSettings();

private:
    QString iniPath() const { return QDir(m_dir->path()).filePath(SettingsFileName.toString()); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSyncSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qunsetenv(CalDavPasswordVariable);
}

void TestSyncSettings::cleanup()
{
    qunsetenv(CalDavPasswordVariable);
}

void TestSyncSettings::typedInputIsChecked_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<SyncInputProblem>("problem");
    QTest::addColumn<QString>("keptUrl");
    QTest::addColumn<QString>("keptUser");

    using P = SyncInputProblem;
    QTest::newRow("https collection") << UrlA << u"me"_s << P::None << UrlA << u"me"_s;
    QTest::newRow("outer spaces dropped")
        << u"  "_s + UrlA + u" "_s << u" me@example.com "_s << P::None << UrlA << u"me@example.com"_s;
    QTest::newRow("plain http on this machine") << u"http://127.0.0.1:5232/me/tasks/"_s << u"me"_s << P::None
                                                << u"http://127.0.0.1:5232/me/tasks/"_s << u"me"_s;
    QTest::newRow("plain http to localhost")
        << u"http://localhost/cal/"_s << u"me"_s << P::None << u"http://localhost/cal/"_s << u"me"_s;
    QTest::newRow("chinese user name") << UrlA << u"张三"_s << P::None << UrlA << u"张三"_s;
    QTest::newRow("both empty: no syncing") << u" "_s << QString() << P::None << QString() << QString();

    QTest::newRow("no scheme") << u"dav.example.com/cal/"_s << u"me"_s << P::UrlNotWeb << QString() << QString();
    QTest::newRow("not a web address") << u"ftp://dav.example.com/cal/"_s << u"me"_s << P::UrlNotWeb << QString()
                                       << QString();
    QTest::newRow("no server name") << u"https:///cal/"_s << u"me"_s << P::UrlNotWeb << QString() << QString();
    QTest::newRow("space inside") << u"https://dav.example.com/my cal/"_s << u"me"_s << P::UrlNotWeb << QString()
                                  << QString();
    QTest::newRow("password in the address")
        << u"https://me:hunter2@dav.example.com/cal/"_s << u"me"_s << P::UrlHasCredentials << QString() << QString();
    QTest::newRow("user in the address") << u"https://me@dav.example.com/cal/"_s << u"me"_s << P::UrlHasCredentials
                                         << QString() << QString();
    QTest::newRow("query") << u"https://dav.example.com/cal/?x=1"_s << u"me"_s << P::UrlHasQuery << QString()
                           << QString();
    QTest::newRow("fragment") << u"https://dav.example.com/cal/#top"_s << u"me"_s << P::UrlHasQuery << QString()
                              << QString();
    QTest::newRow("plain http to another machine")
        << u"http://dav.example.com/cal/"_s << u"me"_s << P::UrlPlainRemote << QString() << QString();
    QTest::newRow("user missing") << UrlA << u"  "_s << P::UserMissing << QString() << QString();
    QTest::newRow("line break in user") << UrlA << u"me\n[安全设置]\nNuMmu=1"_s << P::UserInvalid << QString()
                                        << QString();
    QTest::newRow("colon in user") << UrlA << u"me:pw"_s << P::UserInvalid << QString() << QString();
    QTest::newRow("user too long") << UrlA << QString(MaxCalDavUserLength + 1, u'a') << P::UserInvalid << QString()
                                   << QString();
    QTest::newRow("user without address") << QString() << u"me"_s << P::UserWithoutUrl << QString() << QString();
}

void TestSyncSettings::typedInputIsChecked()
{
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(SyncInputProblem, problem);
    QFETCH(QString, keptUrl);
    QFETCH(QString, keptUser);

    const SyncInputCheck check = checkSyncInput(url, user);
    QCOMPARE(check.problem, problem);
    QCOMPARE(check.account.url.toString(), keptUrl);
    QCOMPARE(check.account.user, keptUser);
}

void TestSyncSettings::problemsAreTold()
{
    // Every problem has its own sentence; the user must learn which field to fix and how.
    QSet<QString> texts;
    for (const SyncInputProblem problem : { SyncInputProblem::UrlNotWeb, SyncInputProblem::UrlHasCredentials,
             SyncInputProblem::UrlHasQuery, SyncInputProblem::UrlPlainRemote, SyncInputProblem::UserMissing,
             SyncInputProblem::UserInvalid, SyncInputProblem::UserWithoutUrl }) {
        const QString text = syncInputProblemText(problem);
        QVERIFY(!text.isEmpty());
        texts.insert(text);
    }
    QCOMPARE(texts.size(), 7);
    QVERIFY(syncInputProblemText(SyncInputProblem::UserInvalid).contains(QString::number(MaxCalDavUserLength)));
    QVERIFY(syncInputProblemText(SyncInputProblem::None).isEmpty());
}

void TestSyncSettings::settingsFileReadsBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");

    QTest::newRow("account") << QByteArray("[同步设置]\r\nCalDavUrl=" + UrlA.toUtf8() + "\r\nCalDavUser=me\r\n") << UrlA
                             << u"me"_s;
    QTest::newRow("keys in other letter case")
        << QByteArray("[同步设置]\ncaldavurl = " + UrlA.toUtf8() + "\ncaldavuser = 张三\n") << UrlA << u"张三"_s;
    QTest::newRow("no file") << QByteArray() << QString() << QString();
    QTest::newRow("other section only") << QByteArray("[网络设置]\nCalDavUrl=" + UrlA.toUtf8() + "\nCalDavUser=me\n")
                                        << QString() << QString();
    // An entry edited by hand is checked as a typed one; a password in it is not used.
    QTest::newRow("password in the address")
        << QByteArray("[同步设置]\nCalDavUrl=https://me:pw@dav.example.com/\nCalDavUser=me\n") << QString()
        << QString();
    QTest::newRow("user missing") << QByteArray("[同步设置]\nCalDavUrl=" + UrlA.toUtf8() + "\n") << QString()
                                  << QString();
}

void TestSyncSettings::settingsFileReadsBack()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, url);
    QFETCH(QString, user);

    if (!file.isEmpty())
        writeFile(iniPath(), file);
    const SyncAccount read = readSyncAccount(m_dir->path());
    QCOMPARE(read.url.toString(), url);
    QCOMPARE(read.user, user);

    // What was read is written back unchanged, beside the file's other settings.
    QVERIFY(WriteSetting(u"安全设置", u"NuMmu", u"1"_s, m_dir->path()));
    QVERIFY(writeSyncAccount(m_dir->path(), read));
    QCOMPARE(readSyncAccount(m_dir->path()), read);
    QCOMPARE(ReadSetting(u"GET", u"安全设置", u"NuMmu", m_dir->path()), u"1"_s);
}

void TestSyncSettings::passwordLookup_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("withStore");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<SyncPassword::Source>("source");
    QTest::addColumn<QString>("password");

    using S = SyncPassword::Source;
    QTest::newRow("environment wins over the store")
        << u"from-env"_s << true << u"from-store"_s << false << S::Environment << u"from-env"_s;
    QTest::newRow("environment without a store")
        << u"from-env"_s << false << QString() << false << S::Environment << u"from-env"_s;
    QTest::newRow("environment while the store fails")
        << u"from-env"_s << true << QString() << true << S::Environment << u"from-env"_s;
    QTest::newRow("store") << QString() << true << u"from-store"_s << false << S::SecretStore << u"from-store"_s;
    QTest::newRow("nothing stored") << QString() << true << QString() << false << S::None << QString();
    QTest::newRow("store fails") << QString() << true << u"from-store"_s << true << S::None << QString();
    QTest::newRow("no store") << QString() << false << QString() << false << S::None << QString();
}

void TestSyncSettings::passwordLookup()
{
    QFETCH(QString, environment);
    QFETCH(bool, withStore);
    QFETCH(QString, stored);
    QFETCH(bool, failing);
    QFETCH(SyncPassword::Source, source);
    QFETCH(QString, password);

    if (!environment.isEmpty())
        qputenv(CalDavPasswordVariable, environment.toUtf8());
    FakeSecretStore store;
    const SyncAccount me = account(UrlA, u"me"_s);
    if (!stored.isEmpty())
        store.entries.insert(syncSecretKey(me), stored);
    store.failing = failing;

    const std::optional<SyncPassword> found = answerOf<SyncPassword>(
        [&](auto done) { lookUpSyncPassword(me, withStore ? &store : nullptr, std::move(done)); });
    QVERIFY(found);
    QCOMPARE(found->source, source);
    QCOMPARE(found->password, password);
    // Only a store that failed has something to tell, and it names the store's reason.
    QCOMPARE(found->message.isEmpty(), !(failing && environment.isEmpty()));
    if (!found->message.isEmpty())
        QVERIFY(found->message.contains(u"the keyring is locked"_s));
}

void TestSyncSettings::saveKeepsPasswordOutOfSettings_data()
{
    QTest::addColumn<QString>("previousUrl");
    QTest::addColumn<QString>("url");
    QTest::addColumn<std::optional<QString>>("password");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("withStore");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("ok");
    // The store's entries afterwards: the previous account's password was "old-pw".
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("savedUrl");

    const QString keyA = syncSecretKey(account(UrlA, u"me"_s));
    const QString keyB = syncSecretKey(account(UrlB, u"me"_s));
    const QString password = u"Zq9-秘密-pw"_s;
    const std::optional<QString> unknown;
    QTest::newRow("first account") << QString() << UrlA << std::optional(password) << QString() << true << false << true
                                   << QStringList { keyA + u'=' + password } << UrlA;
    QTest::newRow("password replaced") << UrlA << UrlA << std::optional(password) << QString() << true << false << true
                                       << QStringList { keyA + u'=' + password } << UrlA;
    QTest::newRow("changed account: old entry removed")
        << UrlA << UrlB << std::optional(password) << QString() << true << false << true
        << QStringList { keyB + u'=' + password } << UrlB;
    QTest::newRow("emptied password removed")
        << UrlA << UrlA << std::optional(QString()) << QString() << true << false << true << QStringList {} << UrlA;
    QTest::newRow("unknown password: store left alone")
        << UrlA << UrlB << unknown << QString() << true << false << true << QStringList { keyA + u"=old-pw"_s } << UrlB;
    QTest::newRow("switched off") << UrlA << QString() << std::optional(QString()) << QString() << true << false << true
                                  << QStringList {} << QString();
    QTest::newRow("environment's password: store left alone")
        << UrlA << UrlB << std::optional(password) << u"from-env"_s << true << false << true
        << QStringList { keyA + u"=old-pw"_s } << UrlB;
    QTest::newRow("store refuses: settings unchanged") << UrlA << UrlB << std::optional(password) << QString() << true
                                                       << true << false << QStringList { keyA + u"=old-pw"_s } << UrlA;
    QTest::newRow("no store: settings unchanged") << UrlA << UrlB << std::optional(password) << QString() << false
                                                  << false << false << QStringList { keyA + u"=old-pw"_s } << UrlA;
    QTest::newRow("no store, no password") << UrlA << UrlB << std::optional(QString()) << QString() << false << false
                                           << true << QStringList { keyA + u"=old-pw"_s } << UrlB;
}

void TestSyncSettings::saveKeepsPasswordOutOfSettings()
{
    QFETCH(QString, previousUrl);
    QFETCH(QString, url);
    QFETCH(std::optional<QString>, password);
    QFETCH(QString, environment);
    QFETCH(bool, withStore);
    QFETCH(bool, failing);
    QFETCH(bool, ok);
    QFETCH(QStringList, entries);
    QFETCH(QString, savedUrl);

    if (!environment.isEmpty())
        qputenv(CalDavPasswordVariable, environment.toUtf8());
    FakeSecretStore store;
    SyncAccount previous;
    if (!previousUrl.isEmpty()) {
        previous = account(previousUrl, u"me"_s);
        QVERIFY(writeSyncAccount(m_dir->path(), previous));
        store.entries.insert(syncSecretKey(previous), u"old-pw"_s);
    }
    store.failing = failing;
    const SyncAccount next = url.isEmpty() ? SyncAccount() : account(url, u"me"_s);

    const std::optional<SyncSaveResult> result = answerOf<SyncSaveResult>([&](auto done) {
        saveSyncSettings(m_dir->path(), withStore ? &store : nullptr, previous, next, password, std::move(done));
    });
    QVERIFY(result);
    QCOMPARE(result->ok, ok);
    QCOMPARE(result->message.isEmpty(), ok);
    // The old entry's removal is not waited for.
    QTest::qWait(10);
    store.failing = false;
    QCOMPARE(sortedEntries(store.entries), entries);
    QCOMPARE(ReadSetting(u"GET", SyncSection, CalDavUrlKey, m_dir->path()), savedUrl);
    const QByteArray ini = readFile(iniPath());
    if (password && !password->isEmpty())
        QVERIFY2(!ini.contains(password->toUtf8()), ini.constData());
    QVERIFY(!ini.contains("old-pw"));
    QVERIFY(!ini.contains("from-env"));
}

QTEST_GUILESS_MAIN(TestSyncSettings)
#include "tst_syncsettings.moc"
