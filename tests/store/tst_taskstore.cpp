// The task store: opening at start-up, the due queries at set times, and the task writes.

#include "store/migrations.h"
#include "store/statements.h"
#include "store/storebackups.h"
#include "store/taskstore.h"
#include "support/failingwrites.h"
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

// Task names in query order. A failed query (nullopt) gives an empty list, like a query with no
// rows.
QList<QString> names(const std::optional<std::vector<TaskRecord>> &rows)
{
    QList<QString> out;
    if (rows) {
        for (const auto &r : *rows)
            out.append(r.Tname);
    }
    return out;
}

// Task IDs in query order, with the same empty result for a failed query.
QList<TaskId> ids(const std::optional<std::vector<TaskRecord>> &rows)
{
    QList<TaskId> out;
    if (rows) {
        for (const auto &r : *rows)
            out.append(r.ID);
    }
    return out;
}

// The IDs a statement returns, in its order; a single 0 when it fails.
QList<TaskId> idsOf(store::Database &db, QStringView sql)
{
    // Steps until SQLite reports Done. Anything else, such as an error, gives the single 0, so a
    // failed statement is not mistaken for an empty result.
    auto stmt = db.prepare(sql);
    QList<TaskId> out;
    store::Statement::Step step;
    while ((step = stmt.step()) == store::Statement::Step::Row)
        out.append(stmt.integer(stmt.columnIndex(u"ID")));
    return step == store::Statement::Step::Done ? out : QList<TaskId> { 0 };
}

// How SQLite means to run a statement, one step a line.
QString queryPlan(store::Database &db, QStringView sql)
{
    // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the detail text, one line for each step.
    auto stmt = db.prepare(QString(u"EXPLAIN QUERY PLAN " + sql.toString()));
    QStringList lines;
    while (stmt.step() == store::Statement::Step::Row)
        lines.append(stmt.text(3));
    return lines.join(u'\n');
}

} // namespace

using TaskChange = std::function<void(TaskRecord &)>;
// Registers the std::function type so it can be a QTest data column.
Q_DECLARE_METATYPE(TaskChange)

class TestTaskStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dueQueries_data();
    void dueQueries();
    void dueRowsComeInDueTimeOrder();
    void dueQueriesAgreeWithReadingEveryRow_data();
    void dueQueriesAgreeWithReadingEveryRow();
    void queriesReadOnlyTheirIndex_data();
    void queriesReadOnlyTheirIndex();
    void everyColumnReadsBackIntoItsField();
    void looseDueTimesAreRewrittenAtOpening_data();
    void looseDueTimesAreRewrittenAtOpening();
    void openingThatNeedsNothingWritesNothing();
    void looseDueTimesInAFileThatTakesNoWritesStillComeDue();
    void looseDueTimeFromAnotherProgramIsRewrittenOutsideBatches();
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
    void failedWriteLeavesTheStoreReadable_data();
    void failedWriteLeavesTheStoreReadable();
    void pageCheckSpeaksOfDamageOnlyForABadPage_data();
    void pageCheckSpeaksOfDamageOnlyForABadPage();
};

// The task is due at 08:00:00 while the clock stands at 08:00:20. Due means the same minute or
// earlier. The task must be enabled (TuseYN), not finished (Tspace not 0) and within its end date
// when TendYN is set. A task run at start-up is due only on the first scan, and an unreadable time
// is never due.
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
    // 08:01 lies in the next minute, so neither scan finds the task due yet.
    QTest::newRow("next minute") << TaskChange([](TaskRecord &t) {
        t.TNextDotime = QStringLiteral("2024-03-05 08:01:00");
    }) << false << false;
    QTest::newRow("missed yesterday") << TaskChange([](TaskRecord &t) {
        t.TNextDotime = QStringLiteral("2024-03-04 08:00:00");
    }) << true << true;
    // TuseYN 0 keeps the task out of both scans.
    QTest::newRow("disabled") << TaskChange([](TaskRecord &t) { t.TuseYN = 0; }) << false << false;
    // Tspace 0 is the finished state, which finishTask writes.
    QTest::newRow("finished") << TaskChange([](TaskRecord &t) { t.Tspace = 0; }) << false << false;
    // An end date of today still allows the task, because the comparison is by day.
    QTest::newRow("end date today") << TaskChange([](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = QStringLiteral("2024-03-05");
    }) << true << true;
    // The end date has passed, so the task is never due again.
    QTest::newRow("end date yesterday") << TaskChange([](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = QStringLiteral("2024-03-04");
    }) << false << false;
    QTest::newRow("old end date without end switch")
        << TaskChange([](TaskRecord &t) { t.Tenddate = QStringLiteral("2020-01-01"); }) << true << true;
    // A task run at start-up is due only when dueTasks is asked for the first scan.
    QTest::newRow("at start-up way") << TaskChange([](TaskRecord &t) { t.Tway = WayAtStartup; }) << true << false;
    // The text parses as no time, so the task is due at neither scan.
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

    // dueTasks(true) is the first scan after start, and dueTasks(false) is each later one.
    QCOMPARE(names(store.dueTasks(true)).size(), dueFirstScan ? 1 : 0);
    QCOMPARE(names(store.dueTasks(false)).size(), dueLaterScan ? 1 : 0);

    // A marked task is never due, whatever else holds.
    QVERIFY(store.markTask(*id));
    QVERIFY(names(store.dueTasks(true)).isEmpty());
}

// The tasks are inserted out of order with the clock at 08:00:30. "later" at 08:01 is not due yet.
// The two due tasks come back ordered by due time, not by ID or insertion order.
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

void TestTaskStore::dueQueriesAgreeWithReadingEveryRow_data()
{
    // Times just before, on and after minute and day boundaries, where a range search and a
    // row-by-row judgement could disagree.
    QTest::addColumn<WallTime>("now");

    QTest::newRow("some seconds into the minute") << at(2024, 3, 5, 8, 0, 20);
    QTest::newRow("on the minute") << at(2024, 3, 5, 8, 0, 0);
    QTest::newRow("last second before it") << at(2024, 3, 5, 7, 59, 59);
    QTest::newRow("last minute of the day") << at(2024, 3, 5, 23, 59, 30);
    QTest::newRow("the day after") << at(2024, 3, 6, 0, 0, 10);
}

// The due queries search the index for the due range only; they must return exactly the rows,
// in the order, that judging every row by DateDiff returns.
void TestTaskStore::dueQueriesAgreeWithReadingEveryRow()
{
    // The reference results come from the statements in sql run directly on every row. The store's
    // dueTasks, which searches only the due range of the index, must return the same IDs in the
    // same order.
    QFETCH(WallTime, now);
    test::AppDirFixture dir;
    ManualClock clock(now);
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    const auto add = [&store](const QString &next, const std::function<void(TaskRecord &)> &change = {}) {
        TaskRecord t = dailyTask(next, next);
        if (change)
            change(t);
        QVERIFY(store.insertTask(t));
    };
    add(u"2024-03-05 08:00:00"_s);
    add(u"2024-03-05 08:00:59"_s); // snoozed: seconds kept
    add(u"2024-03-05 07:58:20"_s);
    add(u"2024-03-05 08:01:00"_s);
    add(u"2024-03-05 07:59:00"_s);
    add(u"2024-03-05 07:59:00"_s); // the same due time again: order by ID
    add(u"2024-03-04 08:00:00"_s); // missed yesterday
    add(u"2024-03-06 00:00:00"_s);
    // An end date of today with the end switch on: still due.
    add(u"2024-03-05 07:30:00"_s, [](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = u"2024-03-05"_s;
    });
    // Ended yesterday: never due.
    add(u"2024-03-05 07:31:00"_s, [](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = u"2024-03-04"_s;
    });
    // An old end date with the switch off is ignored.
    add(u"2024-03-05 07:40:00"_s, [](TaskRecord &t) { t.Tenddate = u"2020-01-01"_s; });
    add(u"2024-03-05 07:41:00"_s, [](TaskRecord &t) { t.TuseYN = 0; });
    add(u"2024-03-05 07:42:00"_s, [](TaskRecord &t) { t.Tspace = 0; });
    // Run at start-up: due only on the first scan, and only while its time has come.
    add(u"2024-03-05 07:43:00"_s, [](TaskRecord &t) { t.Tway = WayAtStartup; });
    // Due tomorrow at start-up, so it is not due on any scan now.
    add(u"2024-03-06 09:00:00"_s, [](TaskRecord &t) { t.Tway = WayAtStartup; });
    add(u"2024-03-05 07:44:00"_s);
    // Texts no reader accepts are never due, wherever they sort.
    add(QString());
    // Not a date at all.
    add(u"someday"_s);
    // Has the shape of a date but names no real day.
    add(u"2024-02-30 08:00:00"_s);
    // Marked by an earlier run (insertTask never writes the mark).
    QVERIFY(store.database().execute(u"UPDATE timedata SET TShowstate=1 WHERE Tname='2024-03-05 07:44:00'"));

    // Running the statements through idsOf gives the plain row-by-row answer for both scans.
    const QList<TaskId> firstScan = idsOf(store.database(), sql::DueTasksFirstScan);
    const QList<TaskId> laterScan = idsOf(store.database(), sql::DueTasks);
    // A non-empty later scan keeps the comparison from passing on two empty lists, and the absence
    // of 0 shows that neither reference query failed.
    QVERIFY(!laterScan.isEmpty() && !laterScan.contains(0) && !firstScan.contains(0));
    QCOMPARE(ids(store.dueTasks(true)), firstScan);
    QCOMPARE(ids(store.dueTasks(false)), laterScan);
}

// Each statement is paired with a fragment of its query plan that names the index search expected.
// The "Before" statements take an upper bound, TNextDotime<?.
void TestTaskStore::queriesReadOnlyTheirIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("step");

    // Either due index serves the later scans.
    QTest::newRow("later scans") << sql::DueTasksBefore.toString() << u"(TNextDotime<?)"_s;
    // The first scan must also use the index of tasks that can run at start-up, not only a due
    // time range.
    QTest::newRow("first scan") << sql::DueTasksFirstScanBefore.toString()
                                << u"USING INDEX timedata_startable (TNextDotime<?)"_s;
    QTest::newRow("list, newest first") << sql::AllTasksNewestFirst.toString() << u"USING INDEX timedata_added"_s;
    QTest::newRow("marks cleared") << sql::ClearAllMarks.toString() << u"INDEX timedata_marked"_s;
    QTest::newRow("an edit to send") << sql::AnyPendingSyncItem.toString() << u"USING INDEX sync_items_pending"_s;
    QTest::newRow("waiting working-day tasks")
        << sql::WaitingWorkdayTasks.toString() << u"USING INDEX timedata_workdays"_s;
}

void TestTaskStore::queriesReadOnlyTheirIndex()
{
    QFETCH(QString, sql);
    QFETCH(QString, step);
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    // The plan is printed when the check fails, so the chosen index is visible.
    const QString plan = queryPlan(store.database(), sql);
    QVERIFY2(plan.contains(step), qPrintable(plan));
    // The index hands the rows out in the order asked for: nothing to sort.
    QVERIFY2(!plan.contains(u"TEMP B-TREE"), qPrintable(plan));
}

// Every field gets its own non-default value, so two columns swapped in the reading code would
// show up as a mismatch. The record is checked through task(), through forEachTaskNewestFirst and
// through readTaskRecord on a partial select.
void TestTaskStore::everyColumnReadsBackIntoItsField()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    TaskRecord t;
    t.Tname = u"name"_s;
    t.Ticon = 3;
    t.Ttype = u"type"_s;
    t.Tway = 2;
    t.Ttime = u"09:30"_s;
    t.Tstartdate = u"2024-02-01"_s;
    t.TendYN = 1;
    t.Tenddate = u"2024-12-31"_s;
    t.Tspace = 4;
    t.Tspace2 = u"0101010"_s;
    t.TreDoYN = 5;
    t.TreDotime = 6;
    // Non-ASCII text must come back unchanged.
    t.TreDotimetag = u"小时"_s;
    t.TreDoStopYN = 7;
    t.TreDoStoptime = u"18:00"_s;
    t.Tsound = u"ring.wav"_s;
    t.Tfile = u"/home/u/file"_s;
    t.Tbody = u"body"_s;
    t.TuseYN = 8;
    t.TloseDo = 9;
    t.Taddtime = u"2024-01-02 03:04:05"_s;
    t.TNextDotime = u"2024-03-09 09:30:00"_s;
    const TaskId id = *store.insertTask(t);
    // insertTask does not write the mark, so markTask sets TShowstate to 1 before the read back.
    QVERIFY(store.markTask(id));
    t.ID = id;
    t.TShowstate = 1;

    const auto check = [&t](const TaskRecord &r) {
        QCOMPARE(r.ID, t.ID);
        QCOMPARE(r.Tname, t.Tname);
        QCOMPARE(r.Ticon, t.Ticon);
        QCOMPARE(r.Ttype, t.Ttype);
        QCOMPARE(r.Tway, t.Tway);
        QCOMPARE(r.Ttime, t.Ttime);
        QCOMPARE(r.Tstartdate, t.Tstartdate);
        QCOMPARE(r.TendYN, t.TendYN);
        QCOMPARE(r.Tenddate, t.Tenddate);
        QCOMPARE(r.Tspace, t.Tspace);
        QCOMPARE(r.Tspace2, t.Tspace2);
        QCOMPARE(r.TreDoYN, t.TreDoYN);
        QCOMPARE(r.TreDotime, t.TreDotime);
        QCOMPARE(r.TreDotimetag, t.TreDotimetag);
        QCOMPARE(r.TreDoStopYN, t.TreDoStopYN);
        QCOMPARE(r.TreDoStoptime, t.TreDoStoptime);
        QCOMPARE(r.Tsound, t.Tsound);
        QCOMPARE(r.Tfile, t.Tfile);
        QCOMPARE(r.Tbody, t.Tbody);
        QCOMPARE(r.TuseYN, t.TuseYN);
        QCOMPARE(r.TloseDo, t.TloseDo);
        QCOMPARE(r.Taddtime, t.Taddtime);
        QCOMPARE(r.TNextDotime, t.TNextDotime);
        QCOMPARE(r.TShowstate, t.TShowstate);
        QVERIFY(r.readable);
    };
    check(*store.task(id));
    int visited = 0;
    QVERIFY(store.forEachTaskNewestFirst([&](const TaskRecord &r) {
        ++visited;
        check(r);
    }));
    QCOMPARE(visited, 1);
    // Columns in another order, some missing: each read from where it stands, the rest empty.
    auto stmt = store.database().prepare(u"SELECT TShowstate, Tname, ID FROM timedata");
    QCOMPARE(stmt.step(), store::Statement::Step::Row);
    // readTaskRecord finds each column by name, so columns missing from the select keep the
    // field's default.
    const TaskRecord partial = readTaskRecord(stmt);
    QCOMPARE(partial.ID, id);
    QCOMPARE(partial.Tname, t.Tname);
    QCOMPARE(partial.TShowstate, 1);
    QVERIFY(partial.Tbody.isEmpty());
    // Tway was not selected, so it keeps its default of 0, not the 2 stored.
    QCOMPARE(partial.Tway, 0);
}

void TestTaskStore::looseDueTimesAreRewrittenAtOpening_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("stored");
    // Marked by a run that ended without releasing it: due-able again once the marks are cleared.
    QTest::addColumn<bool>("leftMarked");

    // Each row gives the text written into the file and the text expected after opening. Loose
    // forms are rewritten as "yyyy-MM-dd HH:mm:ss", and a date alone gets midnight.
    QTest::newRow("one-digit hour") << u"2024-03-05 9:05:00"_s << u"2024-03-05 09:05:00"_s << false;
    QTest::newRow("slashes, no seconds") << u"2024/3/5 09:05"_s << u"2024-03-05 09:05:00"_s << false;
    QTest::newRow("T between date and time") << u"2024-03-05T09:05:00"_s << u"2024-03-05 09:05:00"_s << false;
    QTest::newRow("spaces around") << u" 2024-03-05 09:05:00 "_s << u"2024-03-05 09:05:00"_s << false;
    // A date alone becomes midnight of that day.
    QTest::newRow("date alone") << u"2024-03-06"_s << u"2024-03-06 00:00:00"_s << false;
    QTest::newRow("left marked") << u"2024-03-05 9:05:00"_s << u"2024-03-05 09:05:00"_s << true;
    // Never due by any reading: kept exactly, and no reason to look at every row each second.
    QTest::newRow("unreadable") << u"someday"_s << u"someday"_s << false;
    // Empty text is kept empty, not turned into a time.
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("no such day") << u"2024-02-30 09:05:00"_s << u"2024-02-30 09:05:00"_s << false;
}

void TestTaskStore::looseDueTimesAreRewrittenAtOpening()
{
    QFETCH(QString, written);
    QFETCH(QString, stored);
    QFETCH(bool, leftMarked);
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0));
    TaskId id = 0;
    {
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        QVERIFY(store.insertTask(dailyTask(u"later"_s, u"2024-03-07 12:00:00"_s)));
        id = *store.insertTask(dailyTask(u"loose"_s, u"2024-03-05 11:00:00"_s));
    }
    // Writes the loose text straight into the closed file. A marked row is left as if a run ended
    // without releasing its mark.
    QVERIFY(test::alterStore(dir.databasePath(),
        { u"UPDATE timedata SET TNextDotime='%1', TShowstate=%2 WHERE ID=%3"_s.arg(written)
                .arg(int(leftMarked))
                .arg(id) }));

    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    // Releases marks so the "left marked" row can come due. In the other rows nothing is marked.
    QVERIFY(store.clearAllMarks());
    QCOMPARE(store.task(id)->TNextDotime, stored);
    // The scan can rely on the index again: it sleeps until the earliest readable due time.
    const auto readable = parseDateTime(stored);
    // When the stored text reads as no time, the earliest readable due time is that of "later",
    // 2024-03-07 12:00.
    const WallTime next = readable.value_or(at(2024, 3, 7, 12, 0));
    QCOMPARE(store.nextDueTime().value_or(WallTime()), next);

    clock.setNow(next);
    // At that time the loose task is due when it could be read, and otherwise only "later" is due.
    QCOMPARE(names(store.dueTasks(false)), QList<QString> { readable ? u"loose"_s : u"later"_s });
}

// The file's hash before and after must match. Opening with open(), releasing marks, the
// first-scan query and the next due time must change no byte when every due time is already in
// stored form. The unreadable task does not count for the next due time, which stays at 12:00.
void TestTaskStore::openingThatNeedsNothingWritesNothing()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0));
    {
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        QVERIFY(store.insertTask(dailyTask(u"stored form"_s, u"2024-03-05 12:00:00"_s)));
        QVERIFY(store.insertTask(dailyTask(u"unreadable"_s, u"someday"_s)));
    }
    const QByteArray before = fileHash(dir.databasePath());
    TaskStore store(clock);
    QVERIFY(store.open(dir.databasePath(), test::testPassword()));
    // No marks left: releasing them writes no row either.
    QVERIFY(store.clearAllMarks());
    QVERIFY(store.dueTasks(true));
    QCOMPARE(store.nextDueTime().value_or(WallTime()), at(2024, 3, 5, 12, 0));
    store.close();
    QCOMPARE(fileHash(dir.databasePath()), before);
}

void TestTaskStore::looseDueTimesInAFileThatTakesNoWritesStillComeDue()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0));
    {
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        QVERIFY(store.insertTask(dailyTask(u"loose"_s, u"2024-03-05 11:00:00"_s)));
    }
    QVERIFY(test::alterStore(dir.databasePath(), { u"UPDATE timedata SET TNextDotime='2024-03-05 9:05:00'"_s }));
    const QByteArray before = fileHash(dir.databasePath());
    // Both the folder and the file are made unwritable. The test is skipped when Unwritable cannot
    // manage it.
    const test::Unwritable folder(dir.filePath(u"Pro_mdbs"_s));
    const test::Unwritable file(dir.databasePath());
    if (!folder.ok() || !file.ok())
        QSKIP("cannot make the store unwritable here");

    TaskStore store(clock);
    QVERIFY(store.open(dir.databasePath(), test::testPassword()));
    // The loose text is still stored as written, since the file could not be rewritten.
    QCOMPARE(store.task(1)->TNextDotime, u"2024-03-05 9:05:00"_s);
    // The order of the index cannot be trusted: the store looks every time, and reads every row.
    QCOMPARE(store.nextDueTime().value_or(WallTime()), clock.now());
    // One second before 09:05 the row-by-row reading finds nothing due, and at 09:05:30 the loose
    // task is due.
    clock.setNow(at(2024, 3, 5, 9, 4, 59));
    QVERIFY(names(store.dueTasks(false)).isEmpty());
    clock.setNow(at(2024, 3, 5, 9, 5, 30));
    QCOMPARE(names(store.dueTasks(false)), QList<QString> { u"loose"_s });
    store.close();
    // Nothing was written despite the loose due time.
    QCOMPARE(fileHash(dir.databasePath()), before);
}

// Another connection writes a loose due time while the store is open. Inside a batch the store
// notices it but does not rewrite it, and nextDueTime returns now. Once outside the batch, the
// next call rewrites it and returns 09:05.
void TestTaskStore::looseDueTimeFromAnotherProgramIsRewrittenOutsideBatches()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QVERIFY(store.insertTask(dailyTask(u"later"_s, u"2024-03-05 12:00:00"_s)));
    const TaskId id = *store.insertTask(dailyTask(u"loose"_s, u"2024-03-05 11:00:00"_s));
    // 11:00 is the earlier of the two stored due times.
    QCOMPARE(store.nextDueTime().value_or(WallTime()), at(2024, 3, 5, 11, 0));

    // alterStore writes through its own connection while this store stays open.
    QVERIFY(test::alterStore(
        dir.databasePath(), { u"UPDATE timedata SET TNextDotime='2024-03-05 9:05:00' WHERE ID=%1"_s.arg(id) }));
    // Noticed inside a batch: the batch holds only what its caller wrote, so the rewrite waits.
    QVERIFY(store.beginBatch());
    QCOMPARE(store.nextDueTime().value_or(WallTime()), clock.now());
    QCOMPARE(store.task(id)->TNextDotime, u"2024-03-05 9:05:00"_s);
    // The rollback throws away only the batch, and the loose text written by the other program
    // remains.
    store.rollbackBatch();
    QCOMPARE(store.task(id)->TNextDotime, u"2024-03-05 9:05:00"_s);

    // Outside any batch the rewrite happens, so the index gives the exact next time.
    QCOMPARE(store.nextDueTime().value_or(WallTime()), at(2024, 3, 5, 9, 5));
    QCOMPARE(store.task(id)->TNextDotime, u"2024-03-05 09:05:00"_s);
}

// The database file is removed and the backup made readable by its owner only. Opening restores a
// working copy from the backup and opens it. Inserting and closing must leave the backup's hash
// unchanged, so writes go to the copy.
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

// The database is missing, but a 4096-byte journal of one repeated byte remains beside it. The
// restored copy must open, be readable and have the stale journal removed. This shows the journal
// was not applied to the copy.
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

// With neither the file nor its backup present, there is nothing to restore, so opening reports
// Damaged and leaves the store closed.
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
    // A null content means the fixture's own file is kept and only the password is wrong.
    // Otherwise the content replaces the file.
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
    // QByteArray("") is empty but not null, so the empty-file row writes a zero-length file.
    if (!content.isNull()) {
        QFile f(dir.databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    const QByteArray before = fileHash(dir.databasePath());

    ManualClock clock;
    TaskStore store(clock);
    // Each of the three cases is Unreadable, not Damaged. The store stays closed, the file's bytes
    // stay the same, and inserting is refused.
    QCOMPARE(store.openAtStartup(dir.path(), password), StoreOpening::Unreadable);
    QVERIFY(!store.isOpen());
    QCOMPARE(fileHash(dir.databasePath()), before);
    QVERIFY(!store.insertTask(dailyTask(QStringLiteral("t"), QString())));
}

void TestTaskStore::schemaVersion_data()
{
    // Each row alters a current file to look like an older or newer version, and gives the version
    // opening should report and the opening result.
    QTest::addColumn<QStringList>("alteration");
    QTest::addColumn<int>("found");
    QTest::addColumn<StoreOpening>("opening");

    QTest::newRow("current") << QStringList() << store::SchemaVersion << StoreOpening::Opened;
    // Version 1 had none of these four indexes.
    QTest::newRow("before the list and mark indexes") << QStringList { u"DROP INDEX timedata_added"_s,
        u"DROP INDEX timedata_marked"_s, u"DROP INDEX timedata_startable"_s, u"DROP INDEX timedata_workdays"_s,
        u"PRAGMA user_version=1"_s } << 1 << StoreOpening::Opened;
    // Version 5 had no sync bookkeeping.
    QTest::newRow("before the sync bookkeeping")
        << QStringList { u"DROP TABLE sync_items"_s, u"PRAGMA user_version=5"_s } << 5 << StoreOpening::Opened;
    // Made before versions were written, and before the due index.
    QTest::newRow("no version") << QStringList { u"DROP INDEX timedata_waiting"_s, u"PRAGMA user_version=0"_s } << 0
                                << StoreOpening::Opened;
    // A version above SchemaVersion is refused as TooNew.
    QTest::newRow("written by a later version")
        << QStringList { u"PRAGMA user_version=%1"_s.arg(store::SchemaVersion + 1) } << store::SchemaVersion + 1
        << StoreOpening::TooNew;
}

// A current store with one task is altered, hashed and opened again. fileVersion reports the
// version found. A refused opening leaves the store closed and the file unchanged. Otherwise the
// migrated store must find the task due and have every index and table back.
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
    // Brought up to date, tasks and all, and every index is there again.
    QCOMPARE(names(store.dueTasks(false)), QList<QString> { u"kept"_s });
    store.close();
    // INDEXED BY makes SQLite fail a statement whose named index does not exist. These selects
    // therefore succeed only if migration rebuilt each index, and the last one only if sync_items
    // exists.
    QVERIFY(test::alterStore(dir.databasePath(),
        { u"SELECT TNextDotime FROM timedata INDEXED BY timedata_waiting WHERE TuseYN=1 and TShowstate=0 "
          u"and Tspace<>0 and Tway<>5"_s,
            u"SELECT ID FROM timedata INDEXED BY timedata_added ORDER BY Taddtime DESC, ID"_s,
            u"SELECT ID FROM timedata INDEXED BY timedata_marked WHERE TShowstate<>0"_s,
            u"SELECT ID FROM timedata INDEXED BY timedata_startable WHERE TNextDotime<'2024' and TuseYN=1 "
            u"and TShowstate=0 and Tspace<>0"_s,
            u"SELECT ID FROM timedata INDEXED BY timedata_workdays WHERE Tway=7 and TuseYN=1 and Tspace<>0 "
            u"and TShowstate=0"_s,
            u"SELECT uid FROM sync_items"_s }));
    TaskStore again(clock);
    QCOMPARE(again.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    // A second opening finds the file already at the current version.
    QCOMPARE(again.fileVersion(), store::SchemaVersion);
}

// A mark written by one run is still in the file after opening at a later time, so opening does
// not release marks. The caller's clearAllMarks does, after which the first scan finds the task
// due again.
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
    // 30 minutes later the 08:00 task is well past due, so only the mark keeps it out.
    clock.advanceMinutes(30);
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QCOMPARE(store.task(id)->TShowstate, 1);
    QVERIFY(store.clearAllMarks());
    QCOMPARE(names(store.dueTasks(true)), QList<QString> { QStringLiteral("t") });
}

// The clock stands at 23:30:15. reschedule sets the due time and releases the mark. snooze counts
// minutes from now and keeps the seconds of now. A 300-minute snooze crosses midnight, and a
// 0-minute snooze is refused. finishTask sets Tspace to 0.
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
    // 23:30:15 plus 5 minutes.
    QCOMPARE(store.task(id)->TNextDotime, QStringLiteral("2024-03-05 23:35:15"));
    QCOMPARE(store.task(id)->TShowstate, 0);
    QVERIFY(store.snooze(id, 300));
    // 23:30:15 plus 300 minutes is 28:30:15, so 04:30:15 on the next day.
    QCOMPARE(store.task(id)->TNextDotime, QStringLiteral("2024-03-06 04:30:15"));
    // Zero minutes is refused and the due time does not move.
    QVERIFY(!store.snooze(id, 0));
    QCOMPARE(store.task(id)->TNextDotime, QStringLiteral("2024-03-06 04:30:15"));

    QVERIFY(store.finishTask(id));
    QCOMPARE(store.task(id)->Tspace, 0);
}

// Text with quotes, a semicolon, SQL fragments and Chinese characters must come back unchanged.
// The table still holds exactly one row afterwards.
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
    // The new added time and the cleared mark in the record are ignored by updateTask. The stored
    // values stay.
    edited.Taddtime = QStringLiteral("1999-01-01 00:00:00");
    edited.TShowstate = 0;
    QVERIFY(store.updateTask(edited));

    const TaskRecord back = *store.task(id);
    QCOMPARE(back.Tname, QStringLiteral("new"));
    // The added time written when the task was inserted, not the 1999 one passed to updateTask.
    QCOMPARE(back.Taddtime, QStringLiteral("2024-01-01 07:00:00"));
    QCOMPARE(back.TShowstate, 1);
    QCOMPARE(store.task(other)->Tname, QStringLiteral("other"));

    // No row has this ID, so the update reports failure.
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
    // The row is already gone, so a second delete of the same ID reports failure.
    QVERIFY(!store.deleteTask(a));
    QVERIFY(!store.task(a));
    QVERIFY(store.task(b));
    // Ids are never handed out again, so a window still holding a deleted id finds nothing.
    QVERIFY(*store.insertTask(dailyTask(QStringLiteral("c"), QString())) > b);
}

using StoreWriteStep = std::function<bool(TaskStore &, TaskId)>;
Q_DECLARE_METATYPE(StoreWriteStep)

enum class Refusal { Immutable, FailingWrites };
Q_DECLARE_METATYPE(Refusal)

void TestTaskStore::failedWriteLeavesTheStoreReadable_data()
{
    // Two ways of refusing writes, crossed with three kinds of write: a snooze, a user edit and a
    // scan's batch.
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<StoreWriteStep>("write");

    const StoreWriteStep snooze = [](TaskStore &s, TaskId id) { return s.snooze(id, 5); };
    const StoreWriteStep edit = [](TaskStore &s, TaskId id) {
        TaskRecord t = *s.task(id);
        t.Tname = u"renamed"_s;
        return s.updateTask(t);
    };
    const StoreWriteStep batch = [](TaskStore &s, TaskId id) {
        return s.beginBatch() && s.markTask(id) && s.reschedule(id, at(2024, 3, 6, 8, 0)) && s.commitBatch();
    };
    for (const auto &[refusal, name] : { std::pair { Refusal::Immutable, "immutable file" },
             std::pair { Refusal::FailingWrites, "failing page writes" } }) {
        QTest::addRow("%s: snooze", name) << refusal << snooze;
        QTest::addRow("%s: user edit", name) << refusal << edit;
        QTest::addRow("%s: scan batch", name) << refusal << batch;
    }
}

// The file refuses writes under an open connection: the commit fails half way, and the journal
// it leaves cannot be rolled back into the file, so every read of that connection (and of any new
// one) fails until the file takes writes again. Reads go on, nothing is called damage, and writes
// work again once the file takes them.
void TestTaskStore::failedWriteLeavesTheStoreReadable()
{
    // The refusal holds only within the inner block. The immutable flag ends with the Unwritable
    // object, and failing page writes end with setFailing(false). The write after the block is
    // then expected to succeed.
    QFETCH(Refusal, refusal);
    QFETCH(StoreWriteStep, write);
    // Setting the immutable flag on a file needs root, so this variant is skipped for other users.
    if (refusal == Refusal::Immutable && ::geteuid() != 0)
        QSKIP("making a file immutable needs root");
    test::AppDirFixture dir;
    // Wraps the database path so page writes can be made to fail on demand.
    test::FailingWrites failing(dir.databasePath());
    QVERIFY(failing.ok());
    ManualClock clock(at(2024, 3, 5, 8, 0, 30));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    const TaskId id = *store.insertTask(dailyTask(u"a"_s, u"2024-03-05 08:00:00"_s));
    (void)*store.insertTask(dailyTask(u"b"_s, u"2024-03-06 08:00:00"_s));
    const QString journal = dir.databasePath() + u"-journal"_s;
    {
        std::optional<test::Unwritable> immutable;
        if (refusal == Refusal::Immutable) {
            immutable.emplace(dir.databasePath());
            QVERIFY(immutable->ok());
        } else {
            failing.setFailing(true);
        }
        QVERIFY(!write(store, id));
        // The failed commit must leave a journal. Without one, the recovery checks below would
        // prove nothing.
        QVERIFY2(QFile::exists(journal), "the failure left no journal: nothing to recover from");
        store::Database fresh;
        // While the journal stands, a new connection either fails to open or fails its quick
        // check.
        QVERIFY(!fresh.open(dir.databasePath(), test::testPassword(), clock, store::Database::Mode::OpenExisting)
            || !fresh.quickCheck());

        // Reads through the open store still return both tasks, with the old name.
        QCOMPARE(names(store.allTasksNewestFirst()), (QList<QString> { u"a"_s, u"b"_s }));
        QCOMPARE(store.task(id)->Tname, u"a"_s);
        // The daily copy checks every page first: there is no damage to find.
        QVERIFY(StoreBackups(dir.path()).makeDaily(store, QDate(2024, 3, 5), test::testPassword(), clock));
        QVERIFY(!store.corruptionSeen());
        // Writing again while the file still refuses writes fails again, and reads are unaffected.
        QVERIFY(!write(store, id));
        QCOMPARE(names(store.allTasksNewestFirst()), (QList<QString> { u"a"_s, u"b"_s }));
        // Started again meanwhile, the program says the file takes no writes, not that it is damaged.
        TaskStore next(clock);
        // A second program instance opening now gets ReadOnly, not Damaged.
        QCOMPARE(next.openAtStartup(dir.path(), test::testPassword()), StoreOpening::ReadOnly);
        failing.setFailing(false);
    }
    // Once the file takes writes again, the same write succeeds, the journal is gone and the pages
    // check as intact.
    QVERIFY(write(store, id));
    QVERIFY(!QFile::exists(journal));
    QVERIFY(store.checkIntact());
    QVERIFY(!store.corruptionSeen());
}

enum class PageTrouble { None, BadPage, RefusedJournal };
Q_DECLARE_METATYPE(PageTrouble)

void TestTaskStore::pageCheckSpeaksOfDamageOnlyForABadPage_data()
{
    // checkPages reports one of three results: Sound, Damaged, or Unknown when the check itself
    // cannot read.
    QTest::addColumn<PageTrouble>("trouble");
    QTest::addColumn<store::Database::Integrity>("integrity");

    QTest::newRow("sound file") << PageTrouble::None << store::Database::Integrity::Sound;
    QTest::newRow("bad page") << PageTrouble::BadPage << store::Database::Integrity::Damaged;
    // Every read fails with an I/O error, the check too: that says nothing about the pages.
    QTest::newRow("journal the file refuses") << PageTrouble::RefusedJournal << store::Database::Integrity::Unknown;
}

void TestTaskStore::pageCheckSpeaksOfDamageOnlyForABadPage()
{
    QFETCH(PageTrouble, trouble);
    QFETCH(store::Database::Integrity, integrity);
    if (trouble == PageTrouble::RefusedJournal && ::geteuid() != 0)
        QSKIP("making a file immutable needs root");
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 8, 0));
    {
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        QVERIFY(store.beginBatch());
        // 300 inserts in one batch are committed together in one go.
        for (int i = 0; i < 300; ++i)
            QVERIFY(store.insertTask(dailyTask(u"t%1"_s.arg(i), u"2024-03-05 08:00:00"_s)));
        QVERIFY(store.commitBatch());
    }
    if (trouble == PageTrouble::BadPage) {
        QFile f(dir.databasePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // 16 bytes are overwritten at byte 16484 of the file, past its header, for the BadPage
        // row.
        QVERIFY(f.seek(16 * 1024 + 100));
        f.write(QByteArray(16, 'Z'));
    }
    store::Database db;
    QVERIFY(db.open(dir.databasePath(), test::testPassword(), clock, store::Database::Mode::OpenExisting));
    std::optional<test::Unwritable> immutable;
    if (trouble == PageTrouble::RefusedJournal) {
        immutable.emplace(dir.databasePath());
        QVERIFY(immutable->ok());
        // Under the immutable flag the update fails and leaves a journal the file refuses. The
        // page check that follows reports Unknown, not Damaged.
        QVERIFY(!db.execute(u"UPDATE timedata SET Tname='x'"));
    }
    QCOMPARE(db.checkPages(), integrity);
}

QTEST_GUILESS_MAIN(TestTaskStore)
#include "tst_taskstore.moc"
