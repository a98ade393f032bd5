// Start-up and exit of a run: single instance, hidden start, store opening and the first-run
// marker, with the message boxes answered through the prompter seam.

#include "app/velmoraapp.h"
#include "platform/linux/lockfileinstancelock.h"
#include "shell/clocktext.h"
#include "shell/ui/timemain.h"
#include "shell/ui/tray.h"
#include "store/inifile.h"
#include "store/migrations.h"
#include "store/storebackups.h"
#include "support/apprun.h"
#include "ui/skin/skinpictures.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace velmora;
using velmora::test::at;
using velmora::test::fileHash;

namespace {

// Fixture fixed at 2024-05-06 09:05:12. That moment appears in the caption checks and in the
// suffix given to a kept damaged file, 20240506-090512.
struct Run : test::AppRun {
    Run()
        : AppRun(at(2024, 5, 6, 9, 5, 12))
    {
    }
};

} // namespace

// Each private slot is one test and cleanup() runs after each; a slot ending in _data feeds rows
// to its namesake.
class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void secondInstanceTouchesNothing();
    void secondLaunchBringsTheRunningOneForward();
    void withoutATrayTheWindowStaysReachable();
    void trayGoingWhileHiddenShowsTheWindow();
    void hiddenStartOnlyForExactArgument_data();
    void hiddenStartOnlyForExactArgument();
    void storeFailuresEndTheRun_data();
    void storeFailuresEndTheRun();
    void unwritableFolderIsNotAnotherInstance_data();
    void unwritableFolderIsNotAnotherInstance();
    void unusableLockIsNotAnotherInstance();
    void damagedStoreOffersTheNewestCopy_data();
    void damagedStoreOffersTheNewestCopy();
    void loadReleasesMarksAndShowsTheClock();
    void exitAnsweredNoChangesNothing();
    void exitAndSessionEndCloseEverything_data();
    void exitAndSessionEndCloseEverything();
    void firstStartAsksBeforeAutostart_data();
    void firstStartAsksBeforeAutostart();
    void sessionEndingDuringTheQuestionIsNoAnswer();
    void updateCheckWithoutSiteSaysSo();
};

void TestStartup::cleanup()
{
    // Closes every top-level window a test left open, so the next test starts with none.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

void TestStartup::secondInstanceTouchesNothing()
{
    Run run;
    // Removing the database first shows whether a second start would restore it.
    QVERIFY(QFile::remove(run.dir.databasePath()));
    // A lock held by the test stands for a first instance that is already running.
    LockFileInstanceLock firstInstance(run.dir.path());
    QCOMPARE(firstInstance.acquire(), InstanceLock::Result::Acquired);

    // makeApp builds the application without starting it, so the test decides when start() runs
    // and with what arguments.
    auto app = run.makeApp();
    QCOMPARE(app->start({}), VelmoraApp::Start::AlreadyRunning);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].icon, PromptIcon::Information);
    QCOMPARE(run.prompter.boxes[0].text, QStringLiteral("Velmora已经在运行！"));
    // The running one was asked first and did not answer.
    QCOMPARE(run.channel.asked, 1);
    // Not even the missing database was restored.
    QVERIFY(!QFile::exists(run.dir.databasePath()));
    // A second instance builds no main window.
    QVERIFY(!app->mainWindow());
}

void TestStartup::secondLaunchBringsTheRunningOneForward()
{
    // The running one: started hidden, it listens for later launches.
    Run first;
    QCOMPARE(first.start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    QVERIFY(first.channel.listening);
    QVERIFY(!first.app->mainWindow()->isVisible());
    // The signal a later launch brings through the channel shows the window and marks it shown.
    Q_EMIT first.channel.showRequested();
    QVERIFY(first.app->mainWindow()->isVisible());
    QVERIFY(first.app->mainWindow()->markedShown());

    // The later launch: the running one answers, so it ends quietly.
    Run second;
    // The lock is held so that this start finds another instance running.
    LockFileInstanceLock held(second.dir.path());
    QCOMPARE(held.acquire(), InstanceLock::Result::Acquired);
    // The running instance answers, so this start hands over and ends quietly.
    second.channel.answers = true;
    QCOMPARE(second.start(), VelmoraApp::Start::HandedToRunning);
    QVERIFY(second.prompter.boxes.isEmpty());
    QVERIFY(!second.app->mainWindow());
}

void TestStartup::withoutATrayTheWindowStaysReachable()
{
    Run run;
    // No tray is present for this run.
    run.tray.present = false;
    QCOMPARE(run.start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    // The autostart's hidden start shows the window: nothing else could bring it back.
    QVERIFY(main->isVisible());
    // Hiding minimises instead.
    QTest::mouseClick(main->button(MainButton::Hide), Qt::LeftButton);
    QVERIFY(main->isVisible());
    QVERIFY(main->isMinimized());
    QVERIFY(!main->markedShown());

    // A tray comes: hiding hides again.
    run.tray.set(true);
    // Brought forward first, so that the next Hide starts from a restored window.
    main->bringForward();
    QTest::mouseClick(main->button(MainButton::Hide), Qt::LeftButton);
    QVERIFY(!main->isVisible());
}

void TestStartup::trayGoingWhileHiddenShowsTheWindow()
{
    Run run;
    QCOMPARE(run.start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    TimeMain *main = run.app->mainWindow();
    QVERIFY(!main->isVisible());
    // The tray disappearing while the window is hidden brings the window back and forbids hiding
    // it again.
    run.tray.set(false);
    QVERIFY(main->isVisible());
    QVERIFY(!main->hidingAllowed());
}

void TestStartup::hiddenStartOnlyForExactArgument_data()
{
    // Only exactly one argument spelt "/a" starts hidden; another case, an extra argument or
    // another spelling all start shown.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("/a") << QStringList { QStringLiteral("/a") } << true;
    QTest::newRow("/A") << QStringList { QStringLiteral("/A") } << false;
    QTest::newRow("no argument") << QStringList() << false;
    QTest::newRow("/a and more") << QStringList { QStringLiteral("/a"), QStringLiteral("x") } << false;
    QTest::newRow("other") << QStringList { QStringLiteral("-a") } << false;
}

void TestStartup::hiddenStartOnlyForExactArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, hidden);
    Run run;
    auto app = run.makeApp();
    QCOMPARE(app->start(arguments), VelmoraApp::Start::Running);
    // Hidden means neither visible nor marked shown.
    QCOMPARE(app->mainWindow()->isVisible(), !hidden);
    QCOMPARE(app->mainWindow()->markedShown(), !hidden);
    QVERIFY(run.prompter.boxes.isEmpty());
    // The scan runs hidden or not.
    QVERIFY(app->scan().firstScanPending());
}

void TestStartup::storeFailuresEndTheRun_data()
{
    QTest::addColumn<bool>("removeBoth");
    QTest::addColumn<QByteArray>("password");
    // A fileVersion other than 0 is written into the store's user_version before the start.
    QTest::addColumn<int>("fileVersion"); // 0: as made
    QTest::addColumn<QString>("unwritable"); // a path in the program folder
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("message");

    const QByteArray password = test::testPassword();
    QTest::newRow("database and backup missing")
        << true << password << 0 << QString() << int(VelmoraApp::Start::StoreDamaged)
        << "软件数据库已受到破坏，请重新安装本软件！";
    QTest::newRow("wrong password") << false << QByteArray("changed") << 0 << QString()
                                    << int(VelmoraApp::Start::StoreUnreadable) << StoreUnreadableMessage.toString();
    // One schema version past the program's own is refused as too new.
    QTest::newRow("written by a later version") << false << password << store::SchemaVersion + 1 << QString()
                                                << int(VelmoraApp::Start::StoreTooNew) << StoreTooNewMessage.toString();
    QTest::newRow("database file cannot be written")
        << false << password << 0 << QStringLiteral("Pro_mdbs/TavorinMDB.mdb") << int(VelmoraApp::Start::StoreReadOnly)
        << StoreReadOnlyMessage.toString();
    QTest::newRow("database folder cannot be written")
        << false << password << 0 << QStringLiteral("Pro_mdbs") << int(VelmoraApp::Start::StoreReadOnly)
        << StoreReadOnlyMessage.toString();
}

void TestStartup::storeFailuresEndTheRun()
{
    QFETCH(bool, removeBoth);
    QFETCH(QByteArray, password);
    QFETCH(int, fileVersion);
    QFETCH(QString, unwritable);
    QFETCH(int, start);
    QFETCH(QString, message);
    Run run;
    // Set before makeApp, so the start opens the store with this password.
    run.password = password;
    if (fileVersion != 0)
        QVERIFY(
            test::alterStore(run.dir.databasePath(), { QStringLiteral("PRAGMA user_version=%1").arg(fileVersion) }));
    if (removeBoth) {
        QVERIFY(QFile::remove(run.dir.databasePath()));
        QVERIFY(QFile::remove(run.dir.backupPath()));
    }
    // A hash taken before the start proves afterwards that the failing start left the file
    // untouched.
    const QByteArray before = fileHash(run.dir.databasePath());
    std::optional<test::Unwritable> locked;
    if (!unwritable.isEmpty()) {
        locked.emplace(run.dir.filePath(unwritable));
        // Where a file or folder cannot be made unwritable, as when running as root, the row is
        // skipped.
        if (!locked->ok())
            QSKIP("cannot make a file unwritable here");
    }
    auto app = run.makeApp();
    // Every store failure ends the run with exactly one error box, whose text the row gives.
    QCOMPARE(int(app->start({})), start);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].icon, PromptIcon::Error);
    QCOMPARE(run.prompter.boxes[0].text, message);
    QCOMPARE(fileHash(run.dir.databasePath()), before);
    // The password is a secret: no message carries it.
    QVERIFY(!message.contains(QString::fromUtf8(password)));
}

void TestStartup::unwritableFolderIsNotAnotherInstance_data()
{
    QTest::addColumn<bool>("staleLock");
    QTest::newRow("no lock yet") << false;
    // Left by a run that crashed: it is taken, and the start goes on to the store.
    QTest::newRow("stale lock") << true;
}

void TestStartup::unwritableFolderIsNotAnotherInstance()
{
    QFETCH(bool, staleLock);
    Run run;
    const QByteArray before = fileHash(run.dir.databasePath());
    // The lock file is written before the folder is made unwritable, standing for one left behind
    // by a crashed run.
    if (staleLock)
        test::writeFile(run.dir.filePath(QString::fromLatin1(InstanceLockFileName)), "4242\n");
    test::Unwritable locked(run.dir.path());
    if (!locked.ok())
        QSKIP("cannot make a folder unwritable here");
    auto app = run.makeApp();
    const VelmoraApp::Start start = app->start({});
    // Whatever happens, no box may say the program is already running.
    for (const auto &box : std::as_const(run.prompter.boxes))
        QVERIFY2(box.text != uiText(AlreadyRunningMessage), qPrintable(box.text));
    // The running-instance channel is never asked when the folder itself is the problem.
    QCOMPARE(run.channel.asked, 0);
    if (staleLock) {
        // A stale lock is taken over and the start goes on to the store, so only the lock failures
        // are ruled out here.
        QVERIFY(start != VelmoraApp::Start::LockUnwritable && start != VelmoraApp::Start::LockUnusable);
        return;
    }
    QCOMPARE(start, VelmoraApp::Start::LockUnwritable);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].text, uiText(LockUnwritableMessage));
    QCOMPARE(fileHash(run.dir.databasePath()), before);
}

void TestStartup::unusableLockIsNotAnotherInstance()
{
    Run run;
    const QByteArray before = fileHash(run.dir.databasePath());
    const QString lockPath = run.dir.filePath(QString::fromLatin1(InstanceLockFileName));
    // A folder in the lock file's place makes the lock fail with EISDIR, whose system text must
    // appear in the box.
    QVERIFY(QDir().mkdir(lockPath));
    auto app = run.makeApp();
    QCOMPARE(app->start({}), VelmoraApp::Start::LockUnusable);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].icon, PromptIcon::Error);
    // Where and why, in the user's words and the system's.
    const QString text = run.prompter.boxes[0].text;
    QVERIFY2(text.contains(lockPath), qPrintable(text));
    QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EISDIR))), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("已经在运行")));
    // Nobody was asked to come forward, and the store was not touched.
    QCOMPARE(run.channel.asked, 0);
    QCOMPARE(fileHash(run.dir.databasePath()), before);
}

void TestStartup::damagedStoreOffersTheNewestCopy_data()
{
    QTest::addColumn<bool>("copyMade");
    QTest::addColumn<QList<PromptAnswer>>("answers");
    QTest::addColumn<int>("start");

    // The answers are queued for the damaged-store question; the row without a copy needs none.
    QTest::newRow("restored") << true << QList<PromptAnswer> { PromptAnswer::Yes } << int(VelmoraApp::Start::Running);
    QTest::newRow("declined") << true << QList<PromptAnswer> { PromptAnswer::No }
                              << int(VelmoraApp::Start::StoreCorrupt);
    QTest::newRow("no copy") << false << QList<PromptAnswer>() << int(VelmoraApp::Start::StoreCorrupt);
}

void TestStartup::damagedStoreOffersTheNewestCopy()
{
    QFETCH(bool, copyMade);
    QFETCH(QList<PromptAnswer>, answers);
    QFETCH(int, start);
    Run run;
    {
        TaskStore store(run.clock);
        QCOMPARE(store.openAtStartup(run.dir.path(), run.password), StoreOpening::Opened);
        // Three hundred tasks in one batch make the file large enough for the damage offset to
        // land inside it.
        QVERIFY(store.beginBatch());
        for (int i = 0; i < 300; ++i)
            QVERIFY(store.insertTask(test::dailyTask(QStringLiteral("task"), QStringLiteral("2024-05-07 08:00:00"))));
        QVERIFY(store.commitBatch());
        if (copyMade)
            QVERIFY(StoreBackups(run.dir.path()).makeDaily(store, QDate(2024, 5, 5), run.password, run.clock));
    }
    {
        QFile f(run.dir.databasePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // 20 * 1024 + 100 = 20580: sixteen 'Z' bytes are written over the file there to damage it.
        f.seek(20 * 1024 + 100);
        f.write(QByteArray(16, 'Z'));
    }
    const QByteArray damaged = fileHash(run.dir.databasePath());
    run.prompter.answers = answers;
    auto app = run.makeApp();
    QCOMPARE(int(app->start({})), start);
    // On Yes the copy is restored: the question names its date and all 300 tasks come back.
    if (start == int(VelmoraApp::Start::Running)) {
        QCOMPARE(run.prompter.boxes[0].text, StoreCorruptQuestion.toString().arg(u"2024-05-05"));
        QCOMPARE(app->store().allTasksNewestFirst()->size(), size_t(300));
        // The damaged file is kept beside the restored one.
        const QString kept = run.dir.databasePath() + u".damaged-20240506-090512";
        QCOMPARE(fileHash(kept), damaged);
        // The second box names the kept damaged file.
        QVERIFY(run.prompter.boxes[1].text.contains(QFileInfo(kept).fileName()));
        return;
    }
    // Declined or without a copy, the last box matches the case and the damaged file stays exactly
    // as it was.
    QCOMPARE(run.prompter.boxes.last().text,
        copyMade ? StoreCorruptQuestion.toString().arg(u"2024-05-05") : StoreCorruptNoBackupMessage.toString());
    QCOMPARE(fileHash(run.dir.databasePath()), damaged);
}

void TestStartup::loadReleasesMarksAndShowsTheClock()
{
    Run run;
    TaskId id = 0;
    {
        TaskStore store(run.clock);
        QCOMPARE(store.openAtStartup(run.dir.path(), run.password), StoreOpening::Opened);
        id = *store.insertTask(test::dailyTask(QStringLiteral("left ringing"), QStringLiteral("2024-05-06 08:00:00")));
        // Marks the task as if it had been left ringing when the last run ended.
        QVERIFY(store.markTask(id));
    }
    auto app = run.makeApp();
    QCOMPARE(app->start({}), VelmoraApp::Start::Running);
    // Loading clears the mark, yet the task still counts as due for the pending first scan.
    QCOMPARE(app->store().task(id)->TShowstate, 0);
    QCOMPARE(app->store().dueTasks(app->scan().firstScanPending())->size(), size_t(1));
    // The caption writes the date and hour without leading zeros: 2024-5-6 9:05:12.
    QCOMPARE(app->mainWindow()->clockCaptionText(), QStringLiteral("Velmora 1.02 - 今天星期一 2024-5-6 9:05:12"));

    QSignalSpy tips(app->mainWindow(), &TimeMain::trayTipChanged);
    // Fifteen hours on, 09:05:12 becomes 00:05:12 on 2024-05-07, crossing midnight.
    run.clock.advanceSeconds(15 * 3600);
    app->mainWindow()->clockTick();
    QCOMPARE(app->mainWindow()->clockCaptionText(), QStringLiteral("Velmora 1.02 - 今天星期二 2024-5-7 0:05:12"));
    // Crossing into the new day changes the tray tip exactly once.
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips[0][0].toString(), QStringLiteral("Velmora:2024-5-7 星期二\n农历三月廿九"));
}

void TestStartup::exitAnsweredNoChangesNothing()
{
    Run run;
    auto app = run.makeApp();
    QCOMPARE(app->start({}), VelmoraApp::Start::Running);
    QSignalSpy ended(app.get(), &VelmoraApp::ended);
    run.prompter.answers = { PromptAnswer::No };
    // Answering No makes exitCommand return false and leaves everything running.
    QVERIFY(!app->exitCommand());
    QCOMPARE(run.prompter.boxes.last().text, QStringLiteral("程序退出后将不能为您进行任务安排，您真的要退出程序吗？"));
    QCOMPARE(run.prompter.boxes.last().icon, PromptIcon::Exclamation);
    QVERIFY(run.prompter.boxes.last().question);
    QCOMPARE(ended.size(), 0);
    QVERIFY(!app->hasEnded());
    QVERIFY(app->store().isOpen());
    QVERIFY(app->mainWindow()->isVisible());
    QVERIFY(app->tray()->isAdded());
    QVERIFY(run.channel.listening);
}

void TestStartup::exitAndSessionEndCloseEverything_data()
{
    QTest::addColumn<bool>("viaExit");

    QTest::newRow("退出, answered Yes") << true;
    // SIGTERM at logout, Ctrl+C: no question.
    QTest::newRow("session ending") << false;
}

void TestStartup::exitAndSessionEndCloseEverything()
{
    QFETCH(bool, viaExit);

    Run run;
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QSignalSpy ended(run.app.get(), &VelmoraApp::ended);
    // Yes is queued for both rows; ending the session asks nothing, so there it stays unused.
    run.prompter.answers = { PromptAnswer::Yes };
    if (viaExit)
        QVERIFY(run.app->exitCommand());
    else
        run.app->endRun();
    QCOMPARE(run.prompter.boxes.size(), viaExit ? 1 : 0);
    QCOMPARE(ended.size(), 1);
    QVERIFY(run.app->hasEnded());
    QVERIFY(!run.app->store().isOpen());
    QVERIFY(!run.app->mainWindow()->isVisible());
    QVERIFY(!run.app->tray()->isAdded());
    QVERIFY(!run.channel.listening);
    // A second signal, or Exit after it, ends nothing twice.
    run.app->endRun();
    QCOMPARE(ended.size(), 1);
}

void TestStartup::firstStartAsksBeforeAutostart_data()
{
    QTest::addColumn<bool>("entryBefore");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("on");

    // Columns: an entry present before the start, the answer given, whether the question is asked,
    // and whether autostart ends up on.
    QTest::newRow("yes") << false << PromptAnswer::Yes << true << true;
    QTest::newRow("no") << false << PromptAnswer::No << true << false;
    // Already there (a reinstall): nothing to ask.
    QTest::newRow("entry already there") << true << PromptAnswer::No << false << true;
}

void TestStartup::firstStartAsksBeforeAutostart()
{
    QFETCH(bool, entryBefore);
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, on);

    Run run;
    run.firstStart();
    const QString entry = run.dir.filePath(QStringLiteral("autostart/velmora.desktop"));
    // Writing the entry in advance stands for a reinstall, where the question is not asked.
    if (entryBefore)
        QVERIFY(run.autostart.write(AutostartValue(QCoreApplication::applicationFilePath())));
    // The window is up when the question comes, and nothing is written before the answer.
    run.prompter.whileOpen = [&] {
        QVERIFY(run.app->mainWindow()->isVisible());
        QCOMPARE(QFile::exists(entry), entryBefore);
    };
    run.prompter.answers = { answer };
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QCOMPARE(run.prompter.boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(run.prompter.boxes[0].text, AutostartFirstRunQuestion.toString());
        QCOMPARE(run.prompter.boxes[0].icon, PromptIcon::Question);
        QVERIFY(run.prompter.boxes[0].question);
    }
    QCOMPARE(QFile::exists(entry), on);
    QCOMPARE(run.app->mainMenuAction(u"Mauto")->isChecked(), on);
    // Remembered at once, not at Exit.
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, run.dir.path()), QStringLiteral("1"));
    run.prompter.whileOpen = {};

    // Later the user turns autostart off, and the session ends without 退出 (logout).
    if (on) {
        // Turning autostart off through the menu asks first, and Yes removes the entry.
        run.prompter.answers = { PromptAnswer::Yes };
        run.app->mainMenuAction(u"Mauto")->trigger();
        QVERIFY(!QFile::exists(entry));
    }
    run.app->endRun();
    // Destroys the application, so the next start is a fresh run on the same folder.
    run.app.reset();

    // The next start keeps the choice and asks nothing.
    const qsizetype boxes = run.prompter.boxes.size();
    QCOMPARE(run.start({ QStringLiteral("/a") }), VelmoraApp::Start::Running);
    QCOMPARE(run.prompter.boxes.size(), boxes);
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!run.app->mainMenuAction(u"Mauto")->isChecked());

    // The menu item switches it on without a question, and off after one.
    run.app->mainMenuAction(u"Mauto")->trigger();
    QVERIFY(QFile::exists(entry));
    QVERIFY(run.app->mainMenuAction(u"Mauto")->isChecked());
    QCOMPARE(run.prompter.boxes.size(), boxes);
    run.prompter.answers = { PromptAnswer::No };
    run.app->mainMenuAction(u"Mauto")->trigger();
    QVERIFY(QFile::exists(entry));
    QVERIFY(run.app->mainMenuAction(u"Mauto")->isChecked());
}

void TestStartup::sessionEndingDuringTheQuestionIsNoAnswer()
{
    Run run;
    run.firstStart();
    run.app = run.makeApp();
    QSignalSpy ended(run.app.get(), &VelmoraApp::ended);
    // The session ends while the box is open; closing it answers nothing.
    run.prompter.whileOpen = [&] { run.app->endRun(); };
    QCOMPARE(run.app->start({}), VelmoraApp::Start::Running);
    QVERIFY(run.app->hasEnded());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(run.prompter.boxes.size(), 1);
    QVERIFY(!QFile::exists(run.dir.filePath(QStringLiteral("autostart/velmora.desktop"))));
    // Because the question was left unanswered, the first-run marker is not written and the
    // question will come again.
    QCOMPARE(ReadSetting(u"GET", FirstRunSection, FirstRunKey, run.dir.path()), QString());
    QVERIFY(!run.app->store().isOpen());
    QVERIFY(!run.app->mainWindow()->isVisible());
    QVERIFY(!run.app->tray()->isAdded());
    // Nothing was started after the end.
    QVERIFY(!run.app->syncScheduler());
}

void TestStartup::updateCheckWithoutSiteSaysSo()
{
    Run run;
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    // With no update site configured, the update check says so in one box and opens no address.
    run.app->mainMenuAction(u"Mupdate")->trigger();
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].text,
        QStringLiteral("没有设置更新网站（time.ini中[网络设置]的UpdateUrl），无法检查更新。"));
    QCOMPARE(run.prompter.boxes[0].title, QStringLiteral("Velmora - 检查更新"));
    QVERIFY(run.urls.opened.isEmpty());
    QCOMPARE(run.app->webStripFlag(), qint16(0));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
