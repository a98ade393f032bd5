// The task store: opening at start-up, the due queries at set times, and the task writes.

#include "store/statements.h"
#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;
using velmora::test::fileHash;
using namespace Qt::StringLiterals;

namespace {

QList<QString> names(const std::optional<std::vector<TaskRecord>> &rows)
{
    QList<QString> out;
    if (rows) {
        for (const auto &r : *rows)
            out.append(r.Tname);
    }
    return out;
}

} // namespace

using TaskChange = std::function<void(TaskRecord &)>;
Q_DECLARE_METATYPE(TaskChange)

class TestTaskStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dueQueries_data();
    void dueQueries();
    void dueRowsComeInDueTimeOrder();
    void restoresMissingDatabaseFromBackup();
    void staleJournalIsNotReplayedIntoRestoredCopy();
    void bothFilesMissingIsDamage();
    void unopenableFileIsLeftAlone_data();
    void unopenableFileIsLeftAlone();
    void schemaVersion_data();
    void schemaVersion();
    void marksLeftByEarlierRunAreReleased();
    void rescheduleFinishAndSnoozeStatements();
    void userTextTravelsAsParameters();
    void updateKeepsIdAddTimeAndMark();
    void deleteRemovesOneRow();
};

void TestTaskStore::dueQueries_data()
{
    QTest::addColumn<TaskChange>("change");
    QTest::addColumn<bool>("dueFirstScan");
    QTest::addColumn<bool>("dueLaterScan");

    // The clock stands at 2024-03-05 08:00:20; the task is due at 08:00:00 unless changed.
    const auto none = TaskChange([](TaskRecord &) {});
    QTest::newRow("due this minute") << none << true << true;
    QTest::newRow("a few seconds ahead, same minute")
        << TaskChange([](TaskRecord &t) { t.TNextDotime = QStringLiteral("2024-03-05 08:00:50"); }) << true << true;
    QTest::newRow("next minute") << TaskChange([](TaskRecord &t) {
        t.TNextDotime = QStringLiteral("2024-03-05 08:01:00");
    }) << false << false;
    QTest::newRow("missed yesterday") << TaskChange([](TaskRecord &t) {
        t.TNextDotime = QStringLiteral("2024-03-04 08:00:00");
    }) << true << true;
    QTest::newRow("disabled") << TaskChange([](TaskRecord &t) { t.TuseYN = 0; }) << false << false;
    QTest::newRow("finished") << TaskChange([](TaskRecord &t) { t.Tspace = 0; }) << false << false;
    QTest::newRow("end date today") << TaskChange([](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = QStringLiteral("2024-03-05");
    }) << true << true;
    QTest::newRow("end date yesterday") << TaskChange([](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = QStringLiteral("2024-03-04");
    }) << false << false;
    QTest::newRow("old end date without end switch")
        << TaskChange([](TaskRecord &t) { t.Tenddate = QStringLiteral("2020-01-01"); }) << true << true;
    QTest::newRow("at start-up way") << TaskChange([](TaskRecord &t) { t.Tway = WayAtStartup; }) << true << false;
    QTest::newRow("unreadable due time") << TaskChange([](TaskRecord &t) { t.TNextDotime = QStringLiteral("someday"); })
                                         << false << false;
}

void TestTaskStore::dueQueries()
{
    QFETCH(TaskChange, change);
    QFETCH(bool, dueFirstScan);
    QFETCH(bool, dueLaterScan);

    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0, 20));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    TaskRecord task = dailyTask(QStringLiteral("t"), QStringLiteral("2024-03-05 08:00:00"));
    change(task);
    const auto id = store.insertTask(task);
    QVERIFY(id);

    QCOMPARE(names(store.dueTasks(true)).size(), dueFirstScan ? 1 : 0);
    QCOMPARE(names(store.dueTasks(false)).size(), dueLaterScan ? 1 : 0);

    // A marked task is never due, whatever else holds.
    QVERIFY(store.markTask(*id));
    QVERIFY(names(store.dueTasks(true)).isEmpty());
}

void TestTaskStore::dueRowsComeInDueTimeOrder()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0, 30));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QVERIFY(store.insertTask(dailyTask(QStringLiteral("second"), QStringLiteral("2024-03-05 08:00:10"))));
    QVERIFY(store.insertTask(dailyTask(QStringLiteral("later"), QStringLiteral("2024-03-05 08:01:00"))));
    QVERIFY(store.insertTask(dailyTask(QStringLiteral("first"), QStringLiteral("2024-03-05 08:00:00"))));
    QCOMPARE(names(store.dueTasks(false)), (QList<QString> { QStringLiteral("first"), QStringLiteral("second") }));
}

void TestTaskStore::restoresMissingDatabaseFromBackup()
{
    test::AppDirFixture dir;
    QVERIFY(QFile::remove(dir.databasePath()));
    QFile::setPermissions(dir.backupPath(), QFileDevice::ReadOwner);
    const QByteArray backup = fileHash(dir.backupPath());

    ManualClock clock(at(2024, 3, 5, 8, 0));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QVERIFY(store.insertTask(dailyTask(QStringLiteral("t"), QStringLiteral("2024-03-05 08:00:00"))));
    store.close();
    QCOMPARE(fileHash(dir.backupPath()), backup);
}

void TestTaskStore::staleJournalIsNotReplayedIntoRestoredCopy()
{
    test::AppDirFixture dir;
    QVERIFY(QFile::remove(dir.databasePath()));
    QFile journal(dir.databasePath() + QStringLiteral("-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(4096, '\x5a'));
    journal.close();

    ManualClock clock(at(2024, 3, 5, 8, 0));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QVERIFY(store.allTasksNewestFirst().has_value());
    QVERIFY(!QFile::exists(journal.fileName()));
}

void TestTaskStore::bothFilesMissingIsDamage()
{
    test::AppDirFixture dir;
    QVERIFY(QFile::remove(dir.databasePath()));
    QVERIFY(QFile::remove(dir.backupPath()));
    ManualClock clock;
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Damaged);
    QVERIFY(!store.isOpen());
}

void TestTaskStore::unopenableFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("password");

    QTest::newRow("wrong password") << QByteArray() << QByteArray("not-the-password");
    QTest::newRow("not a database") << QByteArray("just some text, not a store\n") << test::testPassword();
    QTest::newRow("empty file") << QByteArray("") << test::testPassword();
}

void TestTaskStore::unopenableFileIsLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, password);
    test::AppDirFixture dir;
    if (!content.isNull()) {
        QFile f(dir.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    const QByteArray before = fileHash(dir.databasePath());

    ManualClock clock;
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), password), StoreOpening::Unreadable);
    QVERIFY(!store.isOpen());
    QCOMPARE(fileHash(dir.databasePath()), before);
    QVERIFY(!store.insertTask(dailyTask(QStringLiteral("t"), QString())));
}

void TestTaskStore::schemaVersion_data()
{
    QTest::addColumn<QStringList>("alteration");
    QTest::addColumn<int>("found");
    QTest::addColumn<StoreOpening>("opening");

    QTest::newRow("current") << QStringList() << 1 << StoreOpening::Opened;
    // Made before versions were written, and before the due index.
    QTest::newRow("no version") << QStringList { u"DROP INDEX timedata_waiting"_s, u"PRAGMA user_version=0"_s } << 0
                                << StoreOpening::Opened;
    QTest::newRow("written by a later version")
        << QStringList { u"PRAGMA user_version=2"_s } << 2 << StoreOpening::TooNew;
}

void TestTaskStore::schemaVersion()
{
    QFETCH(QStringList, alteration);
    QFETCH(int, found);
    QFETCH(StoreOpening, opening);
    test::AppDirFixture dir;
    const ManualClock clock(at(2024, 3, 5, 8, 0));
    {
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        QVERIFY(store.insertTask(dailyTask(u"kept"_s, u"2024-03-05 08:00:00"_s)));
    }
    QVERIFY(test::alterStore(dir.databasePath(), alteration));
    const QByteArray before = fileHash(dir.databasePath());

    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), opening);
    QCOMPARE(store.fileVersion(), found);
    if (opening != StoreOpening::Opened) {
        // Refused and left exactly as it was, for the program that wrote it.
        QVERIFY(!store.isOpen());
        QCOMPARE(fileHash(dir.databasePath()), before);
        return;
    }
    // Brought up to date, tasks and all, and the due index is there again.
    QCOMPARE(names(store.dueTasks(false)), QList<QString> { u"kept"_s });
    store.close();
    QVERIFY(test::alterStore(dir.databasePath(),
        { u"SELECT TNextDotime FROM timedata INDEXED BY timedata_waiting WHERE TuseYN=1 and TShowstate=0 "
          u"and Tspace<>0 and Tway<>5"_s }));
    TaskStore again(clock);
    QCOMPARE(again.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QCOMPARE(again.fileVersion(), 1);
}

void TestTaskStore::marksLeftByEarlierRunAreReleased()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0, 5));
    TaskId id = 0;
    {
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        id = *store.insertTask(dailyTask(QStringLiteral("t"), QStringLiteral("2024-03-05 08:00:00")));
        QVERIFY(store.markTask(id));
        QVERIFY(names(store.dueTasks(true)).isEmpty());
    }
    clock.advanceMinutes(30);
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QCOMPARE(store.task(id)->TShowstate, 1);
    QVERIFY(store.clearAllMarks());
    QCOMPARE(names(store.dueTasks(true)), QList<QString> { QStringLiteral("t") });
}

void TestTaskStore::rescheduleFinishAndSnoozeStatements()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 23, 30, 15));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    const TaskId id = *store.insertTask(dailyTask(QStringLiteral("t"), QStringLiteral("2024-03-05 08:00:00")));

    QVERIFY(store.markTask(id));
    QVERIFY(store.reschedule(id, at(2024, 3, 6, 8, 0)));
    QCOMPARE(store.task(id)->TNextDotime, QStringLiteral("2024-03-06 08:00:00"));
    QCOMPARE(store.task(id)->TShowstate, 0);

    QVERIFY(store.markTask(id));
    QVERIFY(store.snooze(id, 5));
    QCOMPARE(store.task(id)->TNextDotime, QStringLiteral("2024-03-05 23:35:15"));
    QCOMPARE(store.task(id)->TShowstate, 0);
    QVERIFY(store.snooze(id, 300));
    QCOMPARE(store.task(id)->TNextDotime, QStringLiteral("2024-03-06 04:30:15"));
    QVERIFY(!store.snooze(id, 0));
    QCOMPARE(store.task(id)->TNextDotime, QStringLiteral("2024-03-06 04:30:15"));

    QVERIFY(store.finishTask(id));
    QCOMPARE(store.task(id)->Tspace, 0);
}

void TestTaskStore::userTextTravelsAsParameters()
{
    test::AppDirFixture dir;
    ManualClock clock;
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    TaskRecord task = dailyTask(QStringLiteral("O'Brien\"; drop table timedata; --"), QString());
    task.Tbody = QStringLiteral("it's 'quoted' 备注");
    task.Tfile = QStringLiteral("/home/u/it's.txt");
    const auto id = store.insertTask(task);
    QVERIFY(id);
    const auto back = store.task(*id);
    QVERIFY(back);
    QCOMPARE(back->Tname, task.Tname);
    QCOMPARE(back->Tbody, task.Tbody);
    QCOMPARE(back->Tfile, task.Tfile);
    QCOMPARE(back->TShowstate, 0);
    QCOMPARE(store.allTasksNewestFirst()->size(), size_t(1));
}

void TestTaskStore::updateKeepsIdAddTimeAndMark()
{
    test::AppDirFixture dir;
    ManualClock clock;
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    const TaskId other = *store.insertTask(dailyTask(QStringLiteral("other"), QStringLiteral("2024-03-05 08:00:00")));
    const TaskId id = *store.insertTask(dailyTask(QStringLiteral("old"), QStringLiteral("2024-03-05 08:00:00")));
    QVERIFY(store.markTask(id));

    TaskRecord edited = *store.task(id);
    edited.Tname = QStringLiteral("new");
    edited.Taddtime = QStringLiteral("1999-01-01 00:00:00");
    edited.TShowstate = 0;
    QVERIFY(store.updateTask(edited));

    const TaskRecord back = *store.task(id);
    QCOMPARE(back.Tname, QStringLiteral("new"));
    QCOMPARE(back.Taddtime, QStringLiteral("2024-01-01 07:00:00"));
    QCOMPARE(back.TShowstate, 1);
    QCOMPARE(store.task(other)->Tname, QStringLiteral("other"));

    edited.ID = 999;
    QVERIFY(!store.updateTask(edited));
}

void TestTaskStore::deleteRemovesOneRow()
{
    test::AppDirFixture dir;
    ManualClock clock;
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    const TaskId a = *store.insertTask(dailyTask(QStringLiteral("a"), QString()));
    const TaskId b = *store.insertTask(dailyTask(QStringLiteral("b"), QString()));
    QVERIFY(store.deleteTask(a));
    QVERIFY(!store.deleteTask(a));
    QVERIFY(!store.task(a));
    QVERIFY(store.task(b));
    // Ids are never handed out again, so a window still holding a deleted id finds nothing.
    QVERIFY(*store.insertTask(dailyTask(QStringLiteral("c"), QString())) > b);
}

QTEST_GUILESS_MAIN(TestTaskStore)
#include "tst_taskstore.moc"
