// A key of the user's own for the store, kept in the keyring (a fake one here): the tray command
// re-keys the running store and back, a start finds the key or leaves the store alone when the
// keyring cannot give it, a change cut short still opens, and the daily copies open with the key
// they were made with.

#include "app/storekey.h"
#include "app/velmoraapp.h"
#include "platform/linux/keychainsecretstore.h"
#include "shell/version.h"
#include "store/inifile.h"
#include "store/storebackups.h"
#include "support/apprun.h"
#include "support/fakesecretstore.h"
#include "support/testkeyring.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <sys/wait.h>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;
using velmora::test::fileHash;

namespace {

// A key in the form the program makes.
const QByteArray OwnKey = "x'0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef'";

struct Run : test::AppRun {
    explicit Run(test::FakeSecretStore *keyring)
        : AppRun(at(2024, 5, 6, 9, 5, 12))
    {
        secrets = keyring;
    }

    // What the store's file opens with, read by a connection of its own.
    [[nodiscard]] bool opensWith(const QByteArray &key) const
    {
        store::Database db;
        return db.open(dir.databasePath(), key, clock, store::Database::Mode::OpenExisting);
    }

    // The tray's 数据加密 command, answered Yes, and the box that closes it.
    [[nodiscard]] test::RecordingPrompter::Box runKeyCommand()
    {
        prompter.answers = { PromptAnswer::Yes };
        const qsizetype before = prompter.boxes.size();
        app->mainMenuAction(u"Mkey")->trigger();
        // The question, then what came of it (the keyring answers from the event loop).
        if (!QTest::qWaitFor([&] { return prompter.boxes.size() >= before + 2; }, 5000))
            return { PromptIcon::Question, u"no answer"_s, false, {} };
        return prompter.boxes.last();
    }
};

// The store as an earlier run left it: keyed with `key` and the settings saying so.
void keyStore(Run &run, test::FakeSecretStore &keyring, const QByteArray &key, bool own)
{
    store::Database db;
    QVERIFY(db.open(run.dir.databasePath(), run.password, run.clock, store::Database::Mode::OpenExisting));
    if (own)
        QVERIFY(db.rekey(key));
    keyring.entries.insert(u"store:folder-1"_s, QString::fromLatin1(key));
    QVERIFY(writeStoreKeySetting(run.dir.path(), { u"folder-1"_s, own }));
}

} // namespace

class TestStoreKey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void ownKeyComesAndGoes();
    void startWithoutTheKeyLeavesTheStoreAlone_data();
    void startWithoutTheKeyLeavesTheStoreAlone();
    void failedChangeLeavesTheStoreAsItWas_data();
    void failedChangeLeavesTheStoreAsItWas();
    void changeCutShortStillOpens();
    void rekeyKilledHalfwayStillOpens();
    void restoredCopyGetsTheStoresKey_data();
    void restoredCopyGetsTheStoresKey();
    void environmentPasswordIsTheOnlyKey();
    void ownKeyInTheDesktopsKeyring();

private:
    // `velmora --export` on the data folder, with this test's keyring; its exit status.
    [[nodiscard]] int exportTasks(const QString &dataDir, const QString &file) const;
    mutable QString m_exportErrors;

    // A real Secret Service on a bus of the test's own; empty where it cannot run.
    std::unique_ptr<test::TestKeyring> m_keyring;
    QString m_keyringMissing;
};

void TestStoreKey::initTestCase()
{
    m_keyringMissing = test::TestKeyring::missing();
    if (!m_keyringMissing.isEmpty())
        return;
    m_keyring = std::make_unique<test::TestKeyring>();
    const QString error = m_keyring->start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Before anything in this process uses its session bus.
    m_keyring->useInThisProcess();
}

void TestStoreKey::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

void TestStoreKey::ownKeyComesAndGoes()
{
    test::FakeSecretStore keyring;
    Run run(&keyring);
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QVERIFY(run.app->store().insertTask(test::dailyTask(u"keep me"_s, u"2024-05-07 08:00:00"_s)));

    test::RecordingPrompter::Box box = run.runKeyCommand();
    QCOMPARE(run.prompter.boxes.first().text, uiText(OwnStoreKeyQuestion));
    QCOMPARE(box.icon, PromptIcon::Information);
    // The key is in the keyring and nowhere else: the settings name its entry and say it is used.
    QCOMPARE(keyring.entries.size(), 1);
    const QString entry = keyring.entries.constBegin().key();
    const QByteArray key = keyring.entries.constBegin().value().toLatin1();
    QVERIFY(entry.startsWith(u"store:"));
    QCOMPARE(key.size(), 67);
    const StoreKeySetting setting = readStoreKeySetting(run.dir.path());
    QCOMPARE(storeSecretKey(setting.id), entry);
    QVERIFY(setting.own);
    QVERIFY(!test::readFile(run.dir.filePath(u"time.ini"_s)).contains(key.mid(2, 64)));
    // The file is keyed anew; the default reads nothing.
    QVERIFY(run.opensWith(key));
    QVERIFY(!run.opensWith(run.password));
    // The running store works on, and so does a later start, with the key from the keyring.
    QVERIFY(run.app->store().insertTask(test::dailyTask(u"after"_s, u"2024-05-07 08:00:00"_s)));
    run.app->endRun();
    run.prompter.boxes.clear();
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QCOMPARE(run.app->store().allTasksNewestFirst()->size(), size_t(2));

    // And back to the default: the key stays in the keyring for the copies made with it.
    box = run.runKeyCommand();
    QCOMPARE(run.prompter.boxes.first().text, uiText(DefaultStoreKeyQuestion));
    QCOMPARE(box.icon, PromptIcon::Information);
    QVERIFY(run.opensWith(run.password));
    QVERIFY(!run.opensWith(key));
    QCOMPARE(readStoreKeySetting(run.dir.path()).own, false);
    QCOMPARE(readStoreKeySetting(run.dir.path()).id, setting.id);
    QCOMPARE(keyring.entries.value(entry).toLatin1(), key);

    // A store on the default needs no keyring, and going back to the own key takes the same one.
    run.app->endRun();
    run.secrets = nullptr;
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    run.app->endRun();
    run.secrets = &keyring;
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QCOMPARE(run.runKeyCommand().icon, PromptIcon::Information);
    QVERIFY(run.opensWith(key));
    QCOMPARE(keyring.entries.size(), 1);
}

void TestStoreKey::startWithoutTheKeyLeavesTheStoreAlone_data()
{
    QTest::addColumn<QString>("keyring");
    QTest::addColumn<QString>("reason");

    QTest::newRow("keyring locked") << u"locked"_s << u"the keyring is locked"_s;
    QTest::newRow("entry gone") << u"empty"_s << u"密钥环中没有这个数据文件夹的密钥"_s;
    QTest::newRow("no keyring") << u"none"_s << u"没有可用的系统密钥环"_s;
}

void TestStoreKey::startWithoutTheKeyLeavesTheStoreAlone()
{
    QFETCH(QString, keyring);
    QFETCH(QString, reason);

    test::FakeSecretStore secrets;
    Run run(&secrets);
    keyStore(run, secrets, OwnKey, true);
    const QByteArray before = fileHash(run.dir.databasePath());
    if (keyring == u"locked")
        secrets.failing = true;
    else if (keyring == u"empty")
        secrets.entries.clear();
    else
        run.secrets = nullptr;

    QCOMPARE(run.start(), VelmoraApp::Start::StoreKeyUnavailable);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].icon, PromptIcon::Error);
    QCOMPARE(run.prompter.boxes[0].text, uiText(StoreKeyUnavailableMessage).arg(reason));
    // Not even the default was tried on it: nothing changed, and the settings still name the key.
    QCOMPARE(fileHash(run.dir.databasePath()), before);
    QVERIFY(!QFile::exists(run.dir.databasePath() + u"-journal"));
    QVERIFY(readStoreKeySetting(run.dir.path()).own);
}

void TestStoreKey::failedChangeLeavesTheStoreAsItWas_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");

    QTest::newRow("keyring refuses") << u"keyring"_s
                                     << u"无法使用系统的密钥环：the keyring is locked。任务数据库没有改动。"_s;
    QTest::newRow("settings cannot be written")
        << u"settings"_s << u"设置文件 time.ini 无法写入（文件只读或磁盘已满）。任务数据库没有改动。"_s;
}

void TestStoreKey::failedChangeLeavesTheStoreAsItWas()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);

    test::FakeSecretStore keyring;
    Run run(&keyring);
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    const QByteArray settings = test::readFile(run.dir.filePath(u"time.ini"_s));
    std::unique_ptr<test::Unwritable> unwritable;
    if (failure == u"keyring") {
        keyring.failing = true;
    } else {
        unwritable = std::make_unique<test::Unwritable>(run.dir.path());
        if (!unwritable->ok())
            QSKIP("cannot make a folder unwritable here");
    }
    const test::RecordingPrompter::Box box = run.runKeyCommand();
    QCOMPARE(box.icon, PromptIcon::Error);
    QCOMPARE(box.text, message);
    QVERIFY(run.opensWith(run.password));
    QCOMPARE(test::readFile(run.dir.filePath(u"time.ini"_s)), settings);
    unwritable.reset();
    // The store works on with its old key, and the day's copy with it.
    QVERIFY(run.app->store().insertTask(test::dailyTask(u"still"_s, u"2024-05-07 08:00:00"_s)));
    run.app->endRun();
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
}

void TestStoreKey::changeCutShortStillOpens()
{
    // The settings said "own key" and the run ended before the store was keyed with it.
    test::FakeSecretStore keyring;
    Run run(&keyring);
    keyStore(run, keyring, OwnKey, false);
    QVERIFY(writeStoreKeySetting(run.dir.path(), { u"folder-1"_s, true }));

    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QVERIFY(run.prompter.boxes.isEmpty());
    // The settings follow the store, and the command offers the own key again.
    QCOMPARE(readStoreKeySetting(run.dir.path()).own, false);
    QCOMPARE(run.runKeyCommand().icon, PromptIcon::Information);
    QCOMPARE(run.prompter.boxes.first().text, uiText(OwnStoreKeyQuestion));
    QVERIFY(run.opensWith(OwnKey));
}

void TestStoreKey::rekeyKilledHalfwayStillOpens()
{
    test::FakeSecretStore keyring;
    Run run(&keyring);
    constexpr int Tasks = 20000;
    {
        TaskStore store(run.clock);
        QCOMPARE(store.openAtStartup(run.dir.path(), run.password), StoreOpening::Opened);
        QVERIFY(store.beginBatch());
        for (int i = 0; i < Tasks; ++i)
            QVERIFY(store.insertTask(test::dailyTask(u"task"_s, u"2024-05-07 08:00:00"_s)));
        QVERIFY(store.commitBatch());
    }
    // As the command leaves it before the re-key: the settings name the own key.
    keyring.entries.insert(u"store:folder-1"_s, QString::fromLatin1(OwnKey));
    QVERIFY(writeStoreKeySetting(run.dir.path(), { u"folder-1"_s, true }));
    const QString journal = run.dir.databasePath() + u"-journal"_s;

    // The re-key in a process of its own, killed while it writes.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        store::Database db;
        if (db.open(run.dir.databasePath(), run.password, run.clock, store::Database::Mode::OpenExisting))
            (void)db.rekey(OwnKey);
        ::_exit(0);
    }
    const bool writing = QTest::qWaitFor([&] { return QFile::exists(journal); }, 20000);
    ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(writing);
    QVERIFY2(WIFSIGNALED(status), "the re-key ended before it was killed");

    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QCOMPARE(run.app->store().allTasksNewestFirst()->size(), size_t(Tasks));
    QVERIFY(run.app->store().checkIntact());
    // Rolled back to the default (or, killed just after its commit, on the own key): the settings
    // say which, so the next start needs no second try.
    run.app->endRun();
    const bool own = run.opensWith(OwnKey);
    QVERIFY(own != run.opensWith(run.password));
    QCOMPARE(readStoreKeySetting(run.dir.path()).own, own);
}

void TestStoreKey::restoredCopyGetsTheStoresKey_data()
{
    // Whether the store had the own key when the copy was made, and has it now.
    QTest::addColumn<bool>("copyOwn");
    QTest::addColumn<bool>("storeOwn");

    QTest::newRow("copy from before the own key") << false << true;
    QTest::newRow("copy made with the own key, store back on the default") << true << false;
    QTest::newRow("copy and store on the own key") << true << true;
}

void TestStoreKey::restoredCopyGetsTheStoresKey()
{
    QFETCH(bool, copyOwn);
    QFETCH(bool, storeOwn);

    test::FakeSecretStore keyring;
    Run run(&keyring);
    {
        TaskStore store(run.clock);
        QCOMPARE(store.openAtStartup(run.dir.path(), run.password), StoreOpening::Opened);
        QVERIFY(store.beginBatch());
        for (int i = 0; i < 300; ++i)
            QVERIFY(store.insertTask(test::dailyTask(u"task"_s, u"2024-05-07 08:00:00"_s)));
        QVERIFY(store.commitBatch());
        if (copyOwn)
            QVERIFY(store.database().rekey(OwnKey));
        QVERIFY(StoreBackups(run.dir.path())
                    .makeDaily(store, QDate(2024, 5, 5), copyOwn ? OwnKey : run.password, run.clock));
        if (copyOwn != storeOwn)
            QVERIFY(store.database().rekey(storeOwn ? OwnKey : run.password));
    }
    keyring.entries.insert(u"store:folder-1"_s, QString::fromLatin1(OwnKey));
    QVERIFY(writeStoreKeySetting(run.dir.path(), { u"folder-1"_s, storeOwn }));
    {
        QFile f(run.dir.databasePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(20 * 1024 + 100);
        f.write(QByteArray(16, 'Z'));
    }

    run.prompter.answers = { PromptAnswer::Yes };
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QCOMPARE(run.prompter.boxes[0].text, uiText(StoreCorruptQuestion).arg(u"2024-05-05"));
    QCOMPARE(run.app->store().allTasksNewestFirst()->size(), size_t(300));
    // The store has the key the settings name, so that the next start opens it.
    const QByteArray expected = storeOwn ? OwnKey : run.password;
    QVERIFY(run.opensWith(expected));
    QCOMPARE(readStoreKeySetting(run.dir.path()).own, storeOwn);
    // The command knows which key the store has now.
    run.prompter.answers = { PromptAnswer::No };
    run.app->mainMenuAction(u"Mkey")->trigger();
    QCOMPARE(run.prompter.boxes.last().text, uiText(storeOwn ? DefaultStoreKeyQuestion : OwnStoreKeyQuestion));
    run.app->endRun();
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
}

void TestStoreKey::environmentPasswordIsTheOnlyKey()
{
    test::FakeSecretStore keyring;
    Run run(&keyring);
    keyStore(run, keyring, OwnKey, false);
    QVERIFY(writeStoreKeySetting(run.dir.path(), { u"folder-1"_s, true }));
    keyring.calls = 0;
    // As VELMORA_DB_PASSWORD sets it: the keyring is not asked, at the start or by the command.
    AppServices services { run.clock, run.prompter, run.lock, run.files, run.power, run.autostart, run.urls,
        run.chooser, &run.sleepMonitor, run.sounds, run.dir.path(), run.dir.path(), run.password };
    services.secretStore = &keyring;
    services.databasePasswordFromEnvironment = true;
    auto app = std::make_unique<VelmoraApp>(std::move(services));
    QCOMPARE(app->start({}), VelmoraApp::Start::Running);
    run.prompter.answers = { PromptAnswer::Yes };
    app->mainMenuAction(u"Mkey")->trigger();
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].text, uiText(StoreKeyFromEnvironmentMessage));
    QCoreApplication::processEvents();
    QCOMPARE(keyring.calls, 0);
    QVERIFY(run.opensWith(run.password));
}

void TestStoreKey::ownKeyInTheDesktopsKeyring()
{
    if (!m_keyring)
        QSKIP(qPrintable(m_keyringMissing));
    // The program's own service name: the keyring is the test's, and the program started below
    // looks there.
    const QString service = ApplicationId.toString();
    KeychainSecretStore keyring(service);
    Run run(nullptr);
    run.secrets = &keyring;
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QVERIFY(run.app->store().insertTask(test::dailyTask(u"private"_s, u"2024-05-07 08:00:00"_s)));
    const test::RecordingPrompter::Box box = run.runKeyCommand();
    QCOMPARE(box.icon, PromptIcon::Information);

    // The keyring holds the key the file now opens with.
    const StoreKeySetting setting = readStoreKeySetting(run.dir.path());
    QVERIFY(setting.own);
    std::optional<SecretResult> found;
    KeychainSecretStore reader(service);
    reader.read(storeSecretKey(setting.id), [&found](const SecretResult &result) { found = result; });
    QVERIFY(QTest::qWaitFor([&] { return found.has_value(); }, 10000));
    QVERIFY2(found->ok(), qPrintable(found->reason));
    QVERIFY(run.opensWith(found->secret.toLatin1()));
    QVERIFY(!run.opensWith(run.password));

    // A later start gets it from the keyring, and so does the program without a display.
    run.app->endRun();
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QCOMPARE(run.app->store().allTasksNewestFirst()->size(), size_t(1));
    run.app->endRun();
    const QString exported = run.dir.filePath(u"tasks.ics"_s);
    QVERIFY2(exportTasks(run.dir.path(), exported) == 0, qPrintable(m_exportErrors));
    QVERIFY(test::readFile(exported).contains("private"));

    // Without the keyring the start says so and leaves the file alone.
    const QByteArray before = fileHash(run.dir.databasePath());
    m_keyring->stop();
    run.prompter.boxes.clear();
    QCOMPARE(run.start(), VelmoraApp::Start::StoreKeyUnavailable);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].icon, PromptIcon::Error);
    QCOMPARE(fileHash(run.dir.databasePath()), before);
    QCOMPARE(exportTasks(run.dir.path(), exported), 1);
    QCOMPARE(fileHash(run.dir.databasePath()), before);
    QVERIFY(readStoreKeySetting(run.dir.path()).own);
}

int TestStoreKey::exportTasks(const QString &dataDir, const QString &file) const
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"VELMORA_DB_PASSWORD"_s })
        env.remove(name);
    env.insert(u"VELMORA_HOME"_s, dataDir);
    m_keyring->useIn(env);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_BINARY), { u"--export"_s, file });
    if (!program.waitForFinished(30000))
        return -1;
    m_exportErrors = QString::fromUtf8(program.readAllStandardError());
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

QTEST_MAIN(TestStoreKey)
#include "tst_storekey.moc"
