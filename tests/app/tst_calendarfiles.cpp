// Calendar files in and out: `velmora --export/--import` as a program run without a display, the
// tray's import and export through the file chooser and message seams, and an import by another
// program seen by a running instance.

#include "app/calendarfiles.h"
#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "shell/ui/timemain.h"
#include "store/migrations.h"
#include "support/apprun.h"
#include "sync/taskical.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using velmora::test::at;
using namespace Qt::StringLiterals;

namespace {

// An event from another calendar program: daily from `start`, no alarm (rings at its start).
QByteArray foreignCalendar(const QString &uid, const QString &start)
{
    // Lines end in CRLF as iCalendar asks. %1 is the UID and %2 a local DTSTART with no zone, such
    // as 20240305T080000.
    return u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
           u"DTSTAMP:20240101T000000Z\r\nDTSTART:%2\r\nSUMMARY:外来的任务\r\nRRULE:FREQ=DAILY\r\n"
           u"END:VEVENT\r\nEND:VCALENDAR\r\n"_s.arg(uid, start)
               .toUtf8();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // True only when the file opened and the whole buffer went in; a short write gives false, and
    // every caller wraps this in QVERIFY.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Tasks of every way, as the editor saves them, with what the store keeps besides.
std::vector<TaskRecord> sampleTasks()
{
    std::vector<TaskRecord> out;
    // Each sample starts as a daily task due 2024-03-05 08:00 with the same sound. `change` then
    // sets only what that task needs, and it may be left empty.
    const auto add = [&out](const QString &name, int way, qint64 space, const QString &space2,
                         const std::function<void(TaskRecord &)> &change = {}) {
        TaskRecord t = test::dailyTask(name, u"2024-03-05 08:00:00"_s);
        t.Tway = way;
        t.Tspace = space;
        t.Tspace2 = space2;
        t.Tsound = u"App.Path\\Sound\\小鸟声.WAV"_s;
        if (change)
            change(t);
        out.push_back(t);
    };
    // The repeat flags, the repeat time of 15 and the stop time of 10:00 check that every repeat
    // column survives the trip.
    add(u"每天喝水"_s, WayDaily, 1, u"1"_s, [](TaskRecord &t) {
        t.TreDoYN = 1;
        t.TreDotime = 15;
        t.TreDoStopYN = 1;
        t.TreDoStoptime = u"10:00"_s;
    });
    // A seven-character Tspace2 pattern, and a note that checks that Tbody travels.
    add(u"周报"_s, WayWeekly, 2, u"1010100"_s, [](TaskRecord &t) { t.Tbody = u"写完再走"_s; });
    // Switched off with TuseYN 0: the task must be exported and come back still switched off.
    add(u"房租"_s, WayMonthly, 31, u"1"_s, [](TaskRecord &t) { t.TuseYN = 0; });
    add(u"生日"_s, WayYearly, 2, u"29"_s);
    add(u"中秋"_s, WayLunarYearly, 8, u"15"_s);
    add(u"上班打卡"_s, WayWorkdays, 1, QString());
    // A task that runs a file, so Ttype and Tfile must travel as well.
    add(u"开机备份"_s, WayAtStartup, 1, u"1"_s, [](TaskRecord &t) {
        t.Ttype = TypeRunFile.toString();
        t.Tfile = u"/home/u/backup.sh"_s;
    });
    add(u"远期一次"_s, WayOnce, 1, u"1"_s, [](TaskRecord &t) {
        t.Tstartdate = u"2099-05-01"_s;
        t.Ttime = u"09:30"_s;
    });
    // Tspace 0 with a past date: the same shape the import gives a finished once-only task, as
    // checked further down.
    add(u"已结束"_s, WayOnce, 0, u"1"_s, [](TaskRecord &t) { t.Tstartdate = u"2024-02-01"_s; });
    return out;
}

void compareTasks(const TaskRecord &a, const TaskRecord &b)
{
    // The store's own columns (ID, TNextDotime, TShowstate) stay behind; everything else travels.
    QCOMPARE(a.Tname, b.Tname);
    QCOMPARE(a.Ticon, b.Ticon);
    QCOMPARE(a.Ttype, b.Ttype);
    QCOMPARE(a.Tway, b.Tway);
    QCOMPARE(a.Ttime, b.Ttime);
    QCOMPARE(a.Tstartdate, b.Tstartdate);
    QCOMPARE(a.TendYN, b.TendYN);
    QCOMPARE(a.Tenddate, b.Tenddate);
    QCOMPARE(a.Tspace, b.Tspace);
    QCOMPARE(a.Tspace2, b.Tspace2);
    QCOMPARE(a.TreDoYN, b.TreDoYN);
    QCOMPARE(a.TreDotime, b.TreDotime);
    QCOMPARE(a.TreDotimetag, b.TreDotimetag);
    QCOMPARE(a.TreDoStopYN, b.TreDoStopYN);
    QCOMPARE(a.TreDoStoptime, b.TreDoStoptime);
    QCOMPARE(a.Tsound, b.Tsound);
    QCOMPARE(a.Tfile, b.Tfile);
    QCOMPARE(a.Tbody, b.Tbody);
    QCOMPARE(a.TuseYN, b.TuseYN);
    QCOMPARE(a.TloseDo, b.TloseDo);
    QCOMPARE(a.Taddtime, b.Taddtime);
}

// The program itself, run as a user would from a terminal: no display of any kind.
struct Cli {
    // Runs VELMORA_BINARY and returns its exit code. It returns -1 when the program does not
    // finish within 30 s or does not exit normally. `out` and `err` are filled only when it
    // finished.
    int run(const QStringList &arguments, const QString &home)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the display variables removed, each run proves the command line needs no display.
        // The password variable is removed too, so only extraEnvironment can set it.
        for (const QString &name :
            { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"VELMORA_DB_PASSWORD"_s, u"VELMORA_LANG"_s })
            env.remove(name);
        env.insert(u"VELMORA_HOME"_s, home);
        env.insert(u"VELMORA_POWER_ACTION"_s, u"dry-run"_s);
        // Applied after the removals, so a test can put back a removed variable, as cliFailures
        // does with the password.
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELMORA_BINARY), arguments);
        if (!p.waitForFinished(30000))
            return -1;
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        // A crash gives -1, like a timeout, so it never matches an expected exit code of 0, 1 or
        // 2.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QHash<QString, QString> extraEnvironment;
    QString out;
    QString err;
};

QString storePath(const QString &home)
{
    return QDir(home).filePath(DatabaseRelativePath.toString());
}

} // namespace

class TestCalendarFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cliRoundTripKeepsEveryTask();
    void cliFailures_data();
    void cliFailures();
    void importedTaskRingsAtItsNextOccurrence();
    void importByAnotherProgramRingsWithinASecond();
    void trayImportAndExport();
    void longNoteListsAreCut();
};

void TestCalendarFiles::cliRoundTripKeepsEveryTask()
{
    QTemporaryDir from;
    QTemporaryDir to;
    QTemporaryDir files;
    const ManualClock clock(at(2024, 3, 5, 7, 0));
    std::vector<std::pair<QString, TaskRecord>> before;
    {
        QVERIFY(QDir().mkpath(from.filePath(u"Pro_mdbs"_s)));
        QVERIFY(TaskStore::createEmpty(storePath(from.path()), test::testPassword(), clock));
        TaskStore store(clock);
        QVERIFY(store.open(storePath(from.path()), test::testPassword()));
        for (const TaskRecord &t : sampleTasks())
            QVERIFY(store.insertTask(t));
        before = *store.journal().tasksWithUids();
    }
    const QString ics = files.filePath(u"tasks.ics"_s);
    Cli cli;
    QCOMPARE(cli.run({ u"--export"_s, ics }, from.path()), 0);
    QVERIFY2(cli.out.contains(u"导出 %1 个任务"_s.arg(before.size())), qPrintable(cli.out));
    // Exactly one line of output: the summary and nothing more.
    QCOMPARE(cli.out.count(u'\n'), 1);

    // Into a data folder that holds nothing yet: the store is made as at a first start.
    QCOMPARE(cli.run({ u"--import"_s, ics }, to.path()), 0);
    // The import may add notes after its summary, so only the start is checked.
    QVERIFY2(cli.out.startsWith(u"导入 %1 个任务"_s.arg(before.size())), qPrintable(cli.out + cli.err));
    // Again: the same UIDs rewrite the same tasks, none is doubled.
    QCOMPARE(cli.run({ u"--import"_s, ics }, to.path()), 0);

    const ManualClock now(at(2024, 3, 5, 7, 0));
    TaskStore store(now);
    QVERIFY(store.open(storePath(to.path()), test::testPassword()));
    const auto after = store.journal().tasksWithUids();
    QVERIFY(after);
    // Two imports of the nine samples still leave nine tasks.
    QCOMPARE(after->size(), before.size());
    for (const auto &[uid, task] : before) {
        const auto match = std::find_if(after->begin(), after->end(), [&](const auto &a) { return a.first == uid; });
        QVERIFY2(match != after->end(), qPrintable(task.Tname));
        compareTasks(match->second, task);
        // TNextDotime itself stays behind, but the import works out a new one for each task, so it
        // must parse.
        QVERIFY(parseDateTime(match->second.TNextDotime).has_value());
    }
    // Imported from a file: changes this machine has to send, like any edit.
    QCOMPARE(store.journal().pendingChanges()->size(), before.size());
}

void TestCalendarFiles::cliFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fileText"); // written as in.ics first; empty: none
    QTest::addColumn<QStringList>("storeChange"); // run on the data folder's store first
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QStringList none;
    // A readable calendar, so the wrong-password and locked rows fail at the store, not while
    // parsing.
    const QString calendar = QString::fromUtf8(foreignCalendar(u"x-1"_s, u"20240305T080000"_s));
    // '@' stands for the temporary folder and is replaced before the run. A usage error exits with
    // 2, and every other failure exits with 1.
    QTest::newRow("no file named") << QStringList { u"--import"_s } << QString() << none << QString() << false << 2
                                   << u"用法"_s;
    QTest::newRow("missing file") << QStringList { u"--import"_s, u"@/absent.ics"_s } << QString() << none << QString()
                                  << false << 1 << u"无法读取文件"_s;
    QTest::newRow("a folder") << QStringList { u"--import"_s, u"@"_s } << QString() << none << QString() << false << 1
                              << u"无法读取文件"_s;
    QTest::newRow("not iCalendar") << QStringList { u"--import"_s, u"@/in.ics"_s } << u"name,time\nx,08:00\n"_s << none
                                   << QString() << false << 1 << u"不是iCalendar文件"_s;
    QTest::newRow("export into a missing folder") << QStringList { u"--export"_s, u"@/absent/out.ics"_s } << QString()
                                                  << none << QString() << false << 1 << u"无法写入文件"_s;
    // A user_version one above the schema this program knows.
    QTest::newRow("store of a later version")
        << QStringList { u"--export"_s, u"@/out.ics"_s } << QString()
        << QStringList { u"PRAGMA user_version=%1"_s.arg(store::SchemaVersion + 1) } << QString() << false << 1
        << u"更新版本"_s;
    QTest::newRow("wrong password") << QStringList { u"--import"_s, u"@/in.ics"_s } << calendar << none
                                    << u"not the password"_s << false << 1 << u"无法打开"_s;
    QTest::newRow("store locked by a writer")
        << QStringList { u"--import"_s, u"@/in.ics"_s } << calendar << none << QString() << true << 1 << u"无法写入"_s;
}

void TestCalendarFiles::cliFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fileText);
    QFETCH(QStringList, storeChange);
    QFETCH(QString, password);
    QFETCH(bool, locked);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    test::AppDirFixture home;
    QTemporaryDir files;
    if (!fileText.isEmpty())
        QVERIFY(writeFile(files.filePath(u"in.ics"_s), fileText.toUtf8()));
    for (QString &a : arguments)
        a.replace(u"@"_s, files.path());
    QVERIFY(test::alterStore(home.databasePath(), storeChange));
    const QByteArray before = test::fileHash(home.databasePath());
    // Another program in the middle of a long write. Taken after the hash: closing any handle
    // of the file would drop this process's locks on it.
    const ManualClock clock;
    store::Database locker;
    if (locked) {
        QVERIFY(locker.open(home.databasePath(), test::testPassword(), clock, store::Database::Mode::OpenExisting));
        // BEGIN IMMEDIATE takes SQLite's reserved lock and holds it, so the command line cannot
        // start a write of its own.
        QVERIFY(locker.execute(u"BEGIN IMMEDIATE"));
    }

    Cli cli;
    if (!password.isEmpty())
        cli.extraEnvironment.insert(u"VELMORA_DB_PASSWORD"_s, password);
    QCOMPARE(cli.run(arguments, home.path()), exitCode);
    QVERIFY2(cli.err.contains(message), qPrintable(cli.err));
    // Failures are told on stderr alone; stdout stays empty.
    QVERIFY(cli.out.isEmpty());
    if (locked) {
        // Rolled back before the final hash is taken, so the locker itself leaves nothing in the
        // file.
        QVERIFY(locker.execute(u"ROLLBACK"));
        locker.close();
    }
    // Nothing was written to the store.
    QCOMPARE(test::fileHash(home.databasePath()), before);
}

void TestCalendarFiles::importedTaskRingsAtItsNextOccurrence()
{
    test::AppDirFixture home;
    QTemporaryDir files;
    const QString ics = files.filePath(u"in.ics"_s);
    QVERIFY(writeFile(ics, foreignCalendar(u"elsewhere-1"_s, u"20240101T083000"_s)));
    const ManualClock clock(at(2024, 3, 5, 9, 0));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(home.path(), test::testPassword()), StoreOpening::Opened);

    const CalendarFileOutcome outcome = importCalendarFile(store, ics, clock.now());
    QVERIFY(outcome.ok);
    const auto rows = store.journal().tasksWithUids();
    QCOMPARE(rows->size(), size_t(1));
    QCOMPARE(rows->front().first, u"elsewhere-1"_s);
    // Started in January: due tomorrow at its time, not at once for every day it missed.
    QCOMPARE(rows->front().second.TNextDotime, u"2024-03-06 08:30:00"_s);
    // Nothing is due at the clock's 09:00, so the missed days do not ring.
    QVERIFY(store.dueTasks(true)->empty());

    // A once-only time that is over is kept, as a finished task, and said so, on one line
    // although its name has a line break.
    const QByteArray once = foreignCalendar(u"elsewhere-2"_s, u"20240101T083000"_s)
                                .replace("RRULE:FREQ=DAILY\r\n", "")
                                .replace("SUMMARY:外来的任务", "SUMMARY:外来的\\n任务");
    // The same event with no RRULE, which makes it a single time that is already over.
    QVERIFY(writeFile(ics, once));
    const CalendarFileOutcome second = importCalendarFile(store, ics, clock.now());
    QVERIFY(second.ok);
    QCOMPARE(second.details.size(), 1);
    QVERIFY2(second.details.first().contains(u"已结束"_s), qPrintable(second.details.first()));
    // The \n escape in SUMMARY becomes a line break in the name, and the detail line shows that
    // break as a space.
    QVERIFY2(second.details.first().contains(u"外来的 任务"_s), qPrintable(second.details.first()));
    const auto uidRows = store.journal().tasksWithUids();
    const auto finished
        = std::find_if(uidRows->begin(), uidRows->end(), [](const auto &r) { return r.first == u"elsewhere-2"_s; });
    QVERIFY(finished != uidRows->end());
    // A Tspace of 0 is how the finished task is kept.
    QCOMPARE(finished->second.Tspace, qint64(0));
    QVERIFY(store.dueTasks(true)->empty());
}

void TestCalendarFiles::importByAnotherProgramRingsWithinASecond()
{
    test::AppRun run(at(2024, 3, 5, 9, 0, 5));
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    // Waits until the program has planned its sleep, so the ring below must come from it noticing
    // another connection's commit.
    QTRY_VERIFY(run.app->waker().plannedSleepMs() > 0);
    QVERIFY(run.rings().isEmpty());

    // `velmora --import` beside the running program: its own connection, its own commit.
    QTemporaryDir files;
    const QString ics = files.filePath(u"in.ics"_s);
    QVERIFY(writeFile(ics, foreignCalendar(u"elsewhere-1"_s, u"20240305T090000"_s)));
    // A second TaskStore on the same file with the run's clock, standing for another process.
    TaskStore other(run.clock);
    QVERIFY(other.open(run.dir.databasePath(), run.password));
    QVERIFY(importCalendarFile(other, ics, run.clock.now()).ok);
    // Due at 09:00:00 with the clock at 09:00:05, so it rings as soon as the running program sees
    // the row; 1000 ms is all the delay allowed.
    QTRY_COMPARE_WITH_TIMEOUT(run.rings().size(), 1, 1000);
}

void TestCalendarFiles::trayImportAndExport()
{
    test::AppRun run(at(2024, 3, 5, 7, 0));
    (void)run.add(test::dailyTask(u"本机的任务"_s, u"2024-03-05 08:00:00"_s));
    QCOMPARE(run.start(), VelmoraApp::Start::Running);
    QAction *importAction = run.app->mainMenuAction(u"Mimport");
    QAction *exportAction = run.app->mainMenuAction(u"Mexport");
    QVERIFY(importAction && exportAction);
    QCOMPARE(importAction->text(), u"导入(&I)..."_s);
    QCOMPARE(exportAction->text(), u"导出(&E)..."_s);
    run.app->mainWindow()->ShowPanel(Panel::List);
    // The list must be filled before rows are counted, or the count below could read an empty
    // list.
    QTRY_VERIFY(run.app->listPanel() && run.app->listPanel()->isFilled());

    // Cancelled: nothing is read, nothing is said.
    importAction->trigger();
    // The chooser was asked with the iCalendar filter alone, and no message box followed.
    QCOMPARE(run.chooser.filters, QStringList { u"iCalendar (*.ics)"_s });
    QVERIFY(run.prompter.boxes.isEmpty());

    QTemporaryDir files;
    run.chooser.answer = files.filePath(u"in.ics"_s);
    QVERIFY(writeFile(run.chooser.answer, foreignCalendar(u"elsewhere-1"_s, u"20240101T083000"_s)));
    importAction->trigger();
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes.last().icon, PromptIcon::Information);
    QVERIFY2(run.prompter.boxes.last().text.startsWith(u"导入 1 个任务"_s), qPrintable(run.prompter.boxes.last().text));
    // The list shows the new task at once.
    QTRY_VERIFY(run.app->listPanel() && run.app->listPanel()->isFilled());
    // Two rows: the task added before start and the imported one.
    QTRY_COMPARE(run.app->listPanel()->rowCount(), 2);

    // A file that is no calendar: told as an error, the store unchanged.
    QVERIFY(writeFile(run.chooser.answer, "not a calendar"));
    importAction->trigger();
    QCOMPARE(run.prompter.boxes.last().icon, PromptIcon::Error);
    // Still two tasks: the failed import wrote nothing.
    QCOMPARE(run.app->store().allTasksNewestFirst()->size(), size_t(2));

    // Export to a name without a suffix: written as .ics, both tasks with their UIDs.
    run.chooser.answer = files.filePath(u"out"_s);
    exportAction->trigger();
    QCOMPARE(run.chooser.filters.last(), u"iCalendar (*.ics)"_s);
    QCOMPARE(run.prompter.boxes.last().icon, PromptIcon::Information);
    QFile written(files.filePath(u"out.ics"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Read back with the importer itself, so the written file must parse as a calendar.
    const IcalImport back = importCalendar(written.readAll());
    QVERIFY(back.readable);
    QCOMPARE(back.tasks.size(), 2);
    QStringList uids;
    for (const UidTask &t : back.tasks)
        uids.append(t.uid);
    QVERIFY(uids.contains(u"elsewhere-1"_s));
    // The imported task kept its foreign UID, and the local task has a second, different one.
    QCOMPARE(uids.size(), 2);
}

void TestCalendarFiles::longNoteListsAreCut()
{
    CalendarFileOutcome outcome;
    outcome.ok = true;
    outcome.summary = u"导入 0 个任务，其中 0 个有调整；跳过 20 个。"_s;
    for (int i = 0; i < 20; ++i)
        outcome.details.append(u"跳过：%1 — 没有时间"_s.arg(i));
    // With a limit of 12 the text has the summary, details 0 to 11, and one closing line for the 8
    // left out: 14 lines.
    const QStringList lines = outcomeText(outcome, 12).split(u'\n');
    QCOMPARE(lines.size(), 1 + 12 + 1);
    QCOMPARE(lines.first(), outcome.summary);
    QCOMPARE(lines.at(12), u"跳过：11 — 没有时间"_s);
    QVERIFY(lines.last().contains(u"8"_s));
    // With a limit of 20 every note fits and no closing line is added: 1 + 20 = 21 lines.
    QCOMPARE(outcomeText(outcome, 20).split(u'\n').size(), 21);
}

QTEST_MAIN(TestCalendarFiles)
#include "tst_calendarfiles.moc"
