// The secret store backend against a real Secret Service: gnome-keyring-daemon with a test
// keyring, unlocked by a known password, on a session bus of the test's own. Nothing here reaches
// the desktop's own bus or keyring. Skips itself where dbus-daemon or gnome-keyring is missing.

#include "platform/linux/keychainsecretstore.h"
#include "support/testkeyring.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

const QString Service = u"net.velmora.Velmora.test"_s;

// Runs one call of the store and waits for its answer.
template<typename Call> std::optional<SecretResult> answer(Call call)
{
    // Shared: an answer that comes after the wait has nothing left on the stack to write to.
    struct Answers {
        SecretResult last;
        int count = 0;
    };
    const auto answers = std::make_shared<Answers>();
    call([answers](const SecretResult &r) {
        answers->last = r;
        ++answers->count;
    });
    if (answers->count != 0)
        return SecretResult { SecretStatus::Failed, {}, u"answered within the call"_s };
    if (!QTest::qWaitFor([&] { return answers->count > 0; }, 10000))
        return std::nullopt;
    QTest::qWait(20);
    if (answers->count != 1)
        return SecretResult { SecretStatus::Failed, {}, u"answered more than once"_s };
    return answers->last;
}

} // namespace

class TestKeychainSecretStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void writtenSecretReadsBack_data();
    void writtenSecretReadsBack();
    void keysAndServicesStayApart();
    void removedSecretIsGone();
    void destroyedStoreDropsItsAnswers();
    // Last: it stops the keyring.
    void withoutServiceEveryCallFails();

private:
    std::optional<SecretResult> read(KeychainSecretStore &store, const QString &key)
    {
        return answer([&](SecretStore::Done done) { store.read(key, std::move(done)); });
    }
    std::optional<SecretResult> write(KeychainSecretStore &store, const QString &key, const QString &secret)
    {
        return answer([&](SecretStore::Done done) { store.write(key, secret, std::move(done)); });
    }
    std::optional<SecretResult> remove(KeychainSecretStore &store, const QString &key)
    {
        return answer([&](SecretStore::Done done) { store.remove(key, std::move(done)); });
    }

    TestKeyring m_keyring;
};

void TestKeychainSecretStore::initTestCase()
{
    if (const QString missing = TestKeyring::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString error = m_keyring.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // This process's own session is the private one, and the keyring is picked as on GNOME.
    m_keyring.useInThisProcess();
}

void TestKeychainSecretStore::cleanupTestCase()
{
    m_keyring.stop();
}

void TestKeychainSecretStore::writtenSecretReadsBack_data()
{
    QTest::addColumn<QString>("secret");

    QTest::newRow("ascii") << u"s3cret-pass"_s;
    QTest::newRow("chinese, spaces and symbols") << u" 密码 p@ss:wörd \"'; "_s;
}

void TestKeychainSecretStore::writtenSecretReadsBack()
{
    QFETCH(QString, secret);

    KeychainSecretStore store(Service);
    const QString key = u"caldav:me@https://dav.example.com/cal/"_s;
    std::optional<SecretResult> result = write(store, key, u"first"_s);
    QVERIFY(result);
    QCOMPARE(result->status, SecretStatus::Ok);
    // A write replaces what was there.
    result = write(store, key, secret);
    QVERIFY(result && result->ok());
    result = read(store, key);
    QVERIFY(result);
    QCOMPARE(result->status, SecretStatus::Ok);
    QCOMPARE(result->secret, secret);

    // It is the Secret Service that keeps it, found by the service and the key.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusConnection bus = QDBusConnection::connectToBus(m_keyring.address(), u"keyring-search"_s);
    QDBusMessage search = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
        u"org.freedesktop.Secret.Service"_s, u"SearchItems"_s);
    search.setArguments(
        { QVariant::fromValue(QMap<QString, QString> { { u"server"_s, Service }, { u"user"_s, key } }) });
    const QDBusMessage found = bus.call(search);
    QDBusConnection::disconnectFromBus(u"keyring-search"_s);
    QVERIFY2(found.type() == QDBusMessage::ReplyMessage, qPrintable(found.errorMessage()));
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(0));
    QCOMPARE(unlocked.size(), 1);
}

void TestKeychainSecretStore::keysAndServicesStayApart()
{
    KeychainSecretStore store(Service);
    KeychainSecretStore other(Service + u".other");
    QVERIFY(write(store, u"caldav:a@https://one.example/"_s, u"one"_s)->ok());
    QVERIFY(write(store, u"caldav:b@https://one.example/"_s, u"two"_s)->ok());
    QVERIFY(write(other, u"caldav:a@https://one.example/"_s, u"three"_s)->ok());

    QCOMPARE(read(store, u"caldav:a@https://one.example/"_s)->secret, u"one"_s);
    QCOMPARE(read(store, u"caldav:b@https://one.example/"_s)->secret, u"two"_s);
    QCOMPARE(read(other, u"caldav:a@https://one.example/"_s)->secret, u"three"_s);
    QCOMPARE(read(other, u"caldav:b@https://one.example/"_s)->status, SecretStatus::NotFound);
}

void TestKeychainSecretStore::removedSecretIsGone()
{
    KeychainSecretStore store(Service);
    const QString key = u"caldav:gone@https://dav.example.com/"_s;
    QVERIFY(write(store, key, u"x"_s)->ok());
    std::optional<SecretResult> result = remove(store, key);
    QVERIFY(result);
    QCOMPARE(result->status, SecretStatus::Ok);
    QCOMPARE(read(store, key)->status, SecretStatus::NotFound);
    // Removing what is not there is no failure.
    result = remove(store, key);
    QVERIFY(result);
    QVERIFY2(result->status != SecretStatus::Failed, qPrintable(result->reason));
}

void TestKeychainSecretStore::destroyedStoreDropsItsAnswers()
{
    int answers = 0;
    {
        KeychainSecretStore store(Service);
        store.write(u"caldav:late@https://dav.example.com/"_s, u"y"_s, [&](const SecretResult &) { ++answers; });
        store.read(u"caldav:late@https://dav.example.com/"_s, [&](const SecretResult &) { ++answers; });
    }
    // The keyring still answers the jobs; nobody hears it, and nothing breaks.
    QTest::qWait(500);
    QCOMPARE(answers, 0);
    KeychainSecretStore store(Service);
    QVERIFY(read(store, u"caldav:me@https://dav.example.com/cal/"_s)->ok());
}

void TestKeychainSecretStore::withoutServiceEveryCallFails()
{
    m_keyring.stop();
    KeychainSecretStore store(Service);
    const QString key = u"caldav:me@https://dav.example.com/cal/"_s;
    for (const auto &result : { read(store, key), write(store, key, u"z"_s), remove(store, key) }) {
        QVERIFY(result);
        QCOMPARE(result->status, SecretStatus::Failed);
        QVERIFY(!result->reason.isEmpty());
    }
    // No plain-text copy took the keyring's place.
    QDirIterator files(m_keyring.home(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QVERIFY2(!QFileInfo(path).fileName().endsWith(u".conf"_s) && !QFileInfo(path).fileName().endsWith(u".ini"_s),
            qPrintable(path));
    }
}

QTEST_GUILESS_MAIN(TestKeychainSecretStore)
#include "tst_keychainsecretstore.moc"
