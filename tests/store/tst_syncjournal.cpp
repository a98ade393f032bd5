// The sync journal beside the task table: stable UIDs, which writes count as the user's changes to send,
// deletions kept until sent, changes from elsewhere applied whole or not at all, and its writes
// inside the store's batch committed or rolled back with the task rows.

#include "store/migrations.h"
#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QSet>
#include <QTest>

#include <functional>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;
using namespace Qt::StringLiterals;

namespace {

// A store with one task, "t", whose UID has gone out at its current revision: nothing pending.
struct SyncedStore {
    // Each test starts from a fresh store with one task inserted. The constructor takes the UID
    // and revision of the task's only pending change and marks that revision synced with "etag-1",
    // so revision 1 counts as sent and nothing is pending. A failed check returns from the
    // constructor early, and the test is already recorded as failed.
    SyncedStore()
    {
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        // A failed insert gives 0 here, which the next check reports together with the store's
        // error text.
        id = store.insertTask(dailyTask(u"t"_s, u"2024-03-05 08:00:00"_s)).value_or(0);
        QVERIFY2(id != 0, qPrintable(store.errorString()));
        const auto pending = store.journal().pendingChanges();
        QVERIFY(pending && pending->size() == 1);
        // The UID comes from the journal, not from the test, because inserting the task is what
        // gives it one.
        uid = pending->front().uid;
        // markSynced takes the revision that went out. Passing the pending revision clears it, as
        // the next line checks.
        QVERIFY(store.journal().markSynced(uid, pending->front().revision, u"etag-1"_s));
        QVERIFY(store.journal().pendingChanges()->empty());
    }

    // How many rows of sync_items there are, tombstones included.
    int bookkeepingRows()
    {
        // Counts raw rows, so tombstones of deleted tasks, which have no row in timedata, are
        // counted too. The -1 tells a failed count apart from an empty table.
        auto stmt = store.database().prepare(u"SELECT count(*) FROM sync_items");
        return stmt.step() == store::Statement::Step::Row ? int(stmt.integer(0)) : -1;
    }

    test::AppDirFixture dir;
    // The clock stands five seconds after the task's due time of 08:00:00.
    ManualClock clock { at(2024, 3, 5, 8, 0, 5) };
    // Members are built in declaration order, so the clock exists before the store that reads from
    // it.
    TaskStore store { clock };
    TaskId id = 0;
    QString uid;
};

// Wraps one change as a batch for applyChanges. A std::nullopt task stands for a deletion from
// elsewhere, as the applyChanges rows use it, and the ETag defaults to empty.
std::vector<IncomingTask> incoming(const QString &uid, std::optional<TaskRecord> task, const QString &etag = {})
{
    return { IncomingTask { uid, std::move(task), etag } };
}

} // namespace

using StoreCall = std::function<bool(TaskStore &, TaskId)>;
// Registering the std::function type lets it be a QTest data column.
Q_DECLARE_METATYPE(StoreCall)

class TestSyncJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyTheUsersEditsAreChangesToSend_data();
    void onlyTheUsersEditsAreChangesToSend();
    void editOfAFailedSyncStaysPendingAndUidIsKept();
    void deletionIsKeptUntilSent();
    void userEditAndItsBookkeepingAreOneWrite();
    void journalWritesGoWithTheStoresBatch_data();
    void journalWritesGoWithTheStoresBatch();
    void migrationFromVersion5KeepsTasksAndGivesUids();
    void migrationFromVersion8KeepsWhatWasSynced();
    void newEtagOfTheSameContentKeepsTheEditPending();
    void applyChanges_data();
    void applyChanges();
    void failedChangeAppliesNone();
};

// Each row pairs a call on the synced store with whether it must leave a change to send. Only
// updateTask and setEnabled count as the user's edits. Marking, rescheduling, finishing, snoozing,
// clearing marks and a scan's batch are the scanner's own writes, and each must leave nothing
// pending.
void TestSyncJournal::onlyTheUsersEditsAreChangesToSend_data()
{
    QTest::addColumn<StoreCall>("call");
    QTest::addColumn<bool>("toSend");

    QTest::newRow("updateTask") << StoreCall([](TaskStore &s, TaskId id) {
        TaskRecord t = *s.task(id);
        t.Tname = u"renamed"_s;
        return s.updateTask(t);
    }) << true;
    QTest::newRow("setEnabled") << StoreCall([](TaskStore &s, TaskId id) {
        return s.setEnabled(id, false, u"2024-03-05 08:00:00"_s);
    }) << true;
    // The mark of this run is the scanner's state, not the task's content.
    QTest::newRow("markTask") << StoreCall([](TaskStore &s, TaskId id) { return s.markTask(id); }) << false;
    QTest::newRow("reschedule") << StoreCall([](TaskStore &s, TaskId id) {
        return s.markTask(id) && s.reschedule(id, at(2024, 3, 6, 8, 0));
    }) << false;
    // Finishing is expected to leave nothing pending, like the other scanner writes.
    QTest::newRow("finishTask") << StoreCall([](TaskStore &s, TaskId id) { return s.finishTask(id); }) << false;
    QTest::newRow("snooze") << StoreCall([](TaskStore &s, TaskId id) { return s.snooze(id, 10); }) << false;
    QTest::newRow("clearAllMarks") << StoreCall([](TaskStore &s, TaskId id) {
        return s.markTask(id) && s.clearAllMarks();
    }) << false;
    // The same writes inside beginBatch and commitBatch must not count as edits either.
    QTest::newRow("a scan tick's batch") << StoreCall([](TaskStore &s, TaskId id) {
        return s.beginBatch() && s.markTask(id) && s.reschedule(id, at(2024, 3, 6, 8, 0)) && s.commitBatch();
    }) << false;
    // A due time typed by hand is rewritten in the stored form by the scan's next look.
    QTest::newRow("due time settled") << StoreCall([](TaskStore &s, TaskId id) {
        // Writes a loose due time straight through SQL, past the store. dueTasks(false) must then
        // rewrite it as '2024-03-05 08:00:00' without the rewrite counting as an edit.
        const bool loose
            = s.database().execute(u"UPDATE timedata SET TNextDotime='2024-3-5 8:00:00' WHERE ID=%1"_s.arg(id));
        return loose && s.dueTasks(false).has_value() && s.task(id)->TNextDotime == u"2024-03-05 08:00:00"_s;
    }) << false;
}

// After the call there are exactly 0 or 1 pending changes. When there is one, it belongs to the
// synced UID, goes out against the last known ETag and carries the task row as it now stands.
void TestSyncJournal::onlyTheUsersEditsAreChangesToSend()
{
    QFETCH(StoreCall, call);
    QFETCH(bool, toSend);
    SyncedStore s;
    QVERIFY(call(s.store, s.id));
    const auto pending = s.store.journal().pendingChanges();
    QVERIFY(pending);
    QCOMPARE(pending->size(), size_t(toSend ? 1 : 0));
    if (toSend) {
        QCOMPARE(pending->front().uid, s.uid);
        // Revision 1 was marked synced in SyncedStore, and the single edit raises it to 2.
        QCOMPARE(pending->front().revision, qint64(2));
        QCOMPARE(pending->front().etag, u"etag-1"_s);
        QVERIFY(pending->front().task);
        QCOMPARE(pending->front().task->ID, s.id);
    }
}

// Two edits raise the revision to 2 and then 3. The answer for revision 2 arrives with a newer
// ETag, but it must not clear revision 3, so the second edit stays pending.
void TestSyncJournal::editOfAFailedSyncStaysPendingAndUidIsKept()
{
    SyncedStore s;
    TaskRecord t = *s.store.task(s.id);
    t.Tname = u"first edit"_s;
    QVERIFY(s.store.updateTask(t));
    // This is 2: the first edit over the synced revision 1.
    const qint64 sent = s.store.journal().pendingChanges()->front().revision;
    // Edited again while the first edit was on its way: the answer for it leaves this one pending.
    t.Tname = u"second edit"_s;
    // The revision becomes 3 while revision 2 is still on its way.
    QVERIFY(s.store.updateTask(t));
    QVERIFY(s.store.journal().markSynced(s.uid, sent, u"etag-2"_s));
    const auto pending = s.store.journal().pendingChanges();
    QCOMPARE(pending->size(), size_t(1));
    QCOMPARE(pending->front().task->Tname, u"second edit"_s);

    // The UID is the task's for good, across reopening.
    s.store.close();
    // Reopens the same file with open() and the same clock. The UID must be read back from the
    // file, not made again.
    TaskStore again(s.clock);
    QVERIFY(again.open(s.dir.databasePath(), test::testPassword()));
    QCOMPARE(again.journal().uidOf(s.id), std::optional<QString>(s.uid));
    const auto all = again.journal().tasksWithUids();
    QVERIFY(all && all->size() == 1);
    QCOMPARE(all->front().first, s.uid);
}

// Deleting a synced task removes its row from timedata but leaves a tombstone in sync_items. The
// tombstone carries the UID and the last ETag, and it is removed only once markSynced accepts its
// revision, as the row count going from 1 to 0 shows.
void TestSyncJournal::deletionIsKeptUntilSent()
{
    SyncedStore s;
    QVERIFY(s.store.deleteTask(s.id));
    QVERIFY(!s.store.task(s.id));
    const auto pending = s.store.journal().pendingChanges();
    QCOMPARE(pending->size(), size_t(1));
    QCOMPARE(pending->front().uid, s.uid);
    QVERIFY(pending->front().deleted);
    QVERIFY(!pending->front().task);
    QCOMPARE(pending->front().etag, u"etag-1"_s); // the server's copy it deletes
    QCOMPARE(s.bookkeepingRows(), 1);

    // The sent deletion is acknowledged with an empty ETag, and the tombstone goes with it.
    QVERIFY(s.store.journal().markSynced(s.uid, pending->front().revision, QString()));
    QVERIFY(s.store.journal().pendingChanges()->empty());
    QCOMPARE(s.bookkeepingRows(), 0);
}

// A trigger makes each UPDATE on sync_items abort. Each of the three user writes below is expected
// to fail under it. Its task write must then be undone as well, so the task row and its
// bookkeeping change together or not at all.
void TestSyncJournal::userEditAndItsBookkeepingAreOneWrite()
{
    SyncedStore s;
    QVERIFY(s.store.database().execute(
        u"CREATE TRIGGER refuse BEFORE UPDATE ON sync_items BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    TaskRecord t = *s.store.task(s.id);
    t.Tname = u"renamed"_s;
    QVERIFY(!s.store.updateTask(t));
    // setEnabled and deleteTask are expected to fail under the trigger too. This shows that each
    // of them writes its bookkeeping row by UPDATE.
    QVERIFY(!s.store.setEnabled(s.id, false, t.TNextDotime));
    QVERIFY(!s.store.deleteTask(s.id));
    // Nothing of the edits stayed: the task is as it was, and it is still there.
    const auto stored = s.store.task(s.id);
    QVERIFY(stored);
    QCOMPARE(stored->Tname, u"t"_s);
    QCOMPARE(stored->TuseYN, 1);

    // Inside a scan's batch a refused edit leaves the batch's own writes alone.
    QVERIFY(s.store.beginBatch());
    QVERIFY(s.store.markTask(s.id));
    QVERIFY(!s.store.updateTask(t));
    QVERIFY(s.store.commitBatch());
    // TShowstate 1 shows that the mark survived, and the old name shows that the edit did not.
    QCOMPARE(s.store.task(s.id)->TShowstate, 1);
    QCOMPARE(s.store.task(s.id)->Tname, u"t"_s);
}

void TestSyncJournal::journalWritesGoWithTheStoresBatch_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed") << true;
    QTest::newRow("rolled back") << false;
}

// Inside one store batch the test writes a task mark, a sync token, a left-out resource, a new
// server ETag and a remote change. Committing or rolling back then decides all of them together,
// and each check compares against the committed or the rolled-back value.
void TestSyncJournal::journalWritesGoWithTheStoresBatch()
{
    QFETCH(bool, commit);
    SyncedStore s;
    SyncJournal &journal = s.store.journal();
    QVERIFY(s.store.beginBatch());
    QVERIFY(s.store.markTask(s.id));
    QVERIFY(journal.setSyncState(u"token"_s, u"t-2"_s));
    QVERIFY(journal.setSyncLeftOut({ u"/big.ics"_s, u"e"_s, SyncLeftOutReason::TooLarge, {}, {}, 10 }));
    QVERIFY(journal.noteServerEtag(s.uid, u"etag-2"_s));
    // Remote origin, so the new task comes with ETag "e-o" and is not pending. Its ID is returned
    // in applied->ids.
    const auto applied = journal.applyChanges(
        incoming(u"other"_s, dailyTask(u"new"_s, u"2024-03-06 08:00:00"_s), u"e-o"_s), ChangeOrigin::Remote);
    QVERIFY(applied);
    // A QVERIFY cannot take an else, so the rollback branch calls rollbackBatch unchecked.
    if (commit)
        QVERIFY(s.store.commitBatch());
    else
        s.store.rollbackBatch();

    // All of it or none of it, task rows and bookkeeping alike.
    QCOMPARE(s.store.task(s.id)->TShowstate, commit ? 1 : 0);
    // After a rollback the returned ID names no row, so task() has no value.
    QCOMPARE(s.store.task(applied->ids.value(0)).has_value(), commit);
    QCOMPARE(journal.syncState()->value(u"token"_s), commit ? u"t-2"_s : QString());
    QCOMPARE(journal.syncLeftOut()->size(), size_t(commit ? 1 : 0));
    const auto versions = journal.syncedVersions();
    QVERIFY(versions);
    QCOMPARE(versions->value(s.uid).etag, commit ? u"etag-2"_s : u"etag-1"_s);
    // The new UID is known only when the remote change was committed.
    QCOMPARE(versions->contains(u"other"_s), commit);
}

// Makes a current file with three tasks, then drops sync_items and sets user_version to 5 so the
// file looks as version 5 left it. fileVersion reports the version found in the file: 5 on this
// opening, and SchemaVersion on the next one, once the migration has run.
void TestSyncJournal::migrationFromVersion5KeepsTasksAndGivesUids()
{
    test::AppDirFixture dir;
    const ManualClock clock(at(2024, 3, 5, 8, 0));
    {
        TaskStore store(clock);
        QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
        for (const QString &name : { u"a"_s, u"b"_s, u"c"_s })
            QVERIFY(store.insertTask(dailyTask(name, u"2024-03-05 08:00:00"_s)));
    }
    // As version 5 left a file: no bookkeeping at all.
    QVERIFY(test::alterStore(dir.databasePath(), { u"DROP TABLE sync_items"_s, u"PRAGMA user_version=5"_s }));

    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    // The version read from the file before migrating, not the one it is migrated to.
    QCOMPARE(store.fileVersion(), 5);
    // Every task is there; the UIDs come when first asked for, each its own and kept.
    const auto first = store.journal().tasksWithUids();
    QVERIFY(first);
    QCOMPARE(first->size(), size_t(3));
    QSet<QString> uids;
    for (const auto &[uid, task] : *first) {
        QVERIFY(!uid.isEmpty());
        uids.insert(uid);
    }
    // Three distinct UIDs in the set: no two tasks share one.
    QCOMPARE(uids.size(), 3);
    const auto second = store.journal().tasksWithUids();
    // A second call returns the same UIDs in the same order, so they were stored the first time
    // and are not made again.
    for (size_t i = 0; i < first->size(); ++i)
        QCOMPARE(second->at(i).first, first->at(i).first);
    // Never sent anywhere: all of them are changes to send.
    QCOMPARE(store.journal().pendingChanges()->size(), size_t(3));
    store.close();

    TaskStore again(clock);
    QCOMPARE(again.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    QCOMPARE(again.fileVersion(), store::SchemaVersion);
}

void TestSyncJournal::migrationFromVersion8KeepsWhatWasSynced()
{
    SyncedStore s;
    s.store.close();
    // As version 8 left a file: ETags without the hash of their content, nothing left alone. This
    // SQLite has no DROP COLUMN: the table is made again as it was.
    QVERIFY(test::alterStore(s.dir.databasePath(),
        { u"ALTER TABLE sync_items RENAME TO synced"_s,
            u"CREATE TABLE sync_items (task_id INTEGER UNIQUE, uid TEXT PRIMARY KEY NOT NULL, etag TEXT, "
            u"revision INTEGER NOT NULL DEFAULT 1, synced_revision INTEGER NOT NULL DEFAULT 0, "
            u"deleted INTEGER NOT NULL DEFAULT 0)"_s,
            u"INSERT INTO sync_items SELECT task_id, uid, etag, revision, synced_revision, deleted FROM synced"_s,
            u"DROP TABLE synced"_s,
            u"CREATE INDEX sync_items_pending ON sync_items (uid) WHERE revision>synced_revision"_s,
            u"DROP TABLE sync_left_out"_s, u"PRAGMA user_version=8"_s }));

    // The rebuilt table keeps the pending index on revision>synced_revision and leaves out the
    // content hash column. sync_left_out is dropped, so the checks below also show that migration
    // brings it back.
    TaskStore store(s.clock);
    QCOMPARE(store.openAtStartup(s.dir.path(), test::testPassword()), StoreOpening::Opened);
    QCOMPARE(store.fileVersion(), 8);
    QCOMPARE(store.journal().uidOf(s.id), std::optional<QString>(s.uid));
    QVERIFY(store.journal().pendingChanges()->empty());
    // Known by its ETag alone until its next sync gives it a hash.
    const auto before = store.journal().syncedVersions();
    QVERIFY(before);
    QCOMPARE(before->value(s.uid).etag, u"etag-1"_s);
    QVERIFY(before->value(s.uid).contentHash.isEmpty());
    // Revision 1 is the one SyncedStore sent. The fourth argument stores the content hash, which
    // the migrated row lacked.
    QVERIFY(store.journal().markSynced(s.uid, 1, u"etag-2"_s, u"hash-2"_s));
    QCOMPARE(store.journal().syncedVersions()->value(s.uid).contentHash, u"hash-2"_s);
    QVERIFY(store.journal().setSyncLeftOut({ u"/c/big.ics"_s, u"e"_s, SyncLeftOutReason::TooLarge, {}, {}, 4 }));
    QCOMPARE(store.journal().syncLeftOut()->size(), size_t(1));
}

// A new ETag for content that did not change, noted by noteServerEtag, must move the pending edit
// onto that ETag. The edit stays pending and the stored hash stays as it was. restartSync then
// forgets ETags, hashes and left-out resources.
void TestSyncJournal::newEtagOfTheSameContentKeepsTheEditPending()
{
    SyncedStore s;
    QVERIFY(s.store.journal().markSynced(s.uid, 1, u"etag-1"_s, u"hash-1"_s));
    TaskRecord t = *s.store.task(s.id);
    t.Tname = u"edited here"_s;
    QVERIFY(s.store.updateTask(t));

    QVERIFY(s.store.journal().noteServerEtag(s.uid, u"etag-2"_s));
    const auto pending = s.store.journal().pendingChanges();
    QCOMPARE(pending->size(), size_t(1));
    QCOMPARE(pending->front().etag, u"etag-2"_s); // the edit goes out against the new one
    QCOMPARE(pending->front().task->Tname, u"edited here"_s);
    QCOMPARE(s.store.journal().syncedVersions()->value(s.uid).contentHash, u"hash-1"_s);

    // Another collection knows none of it: hashes and resources left alone go with the ETags.
    QVERIFY(s.store.journal().setSyncLeftOut({ u"/c/big.ics"_s, u"e"_s, SyncLeftOutReason::TooLarge, {}, {}, 4 }));
    // Clears what was known about the server's copies. The UID's entry stays, with an empty ETag
    // and an empty hash.
    QVERIFY(s.store.journal().restartSync());
    QCOMPARE(s.store.journal().syncedVersions()->value(s.uid).etag, QString());
    QCOMPARE(s.store.journal().syncedVersions()->value(s.uid).contentHash, QString());
    QVERIFY(s.store.journal().syncLeftOut()->empty());
}

// Expected counts after one change to a store holding the synced task "t". Origin User (the "file"
// rows) leaves the change pending, while Remote leaves nothing pending. A remote deletion of a
// known UID removes both the task and its bookkeeping row, giving 0 and 0. A file deletion keeps a
// pending tombstone, giving 0 tasks and 1 row. A new UID adds one task and one row, and a remote
// deletion of an unknown UID changes nothing.
void TestSyncJournal::applyChanges_data()
{
    QTest::addColumn<bool>("knownUid");
    QTest::addColumn<bool>("deletion");
    QTest::addColumn<ChangeOrigin>("origin");
    QTest::addColumn<int>("tasksAfter");
    QTest::addColumn<int>("pendingAfter");
    QTest::addColumn<int>("bookkeepingAfter");

    // The synced task "t" is there before each change.
    QTest::newRow("file: new UID") << false << false << ChangeOrigin::User << 2 << 1 << 2;
    // Same UID: the existing row is rewritten, so there is still one task and one bookkeeping row.
    QTest::newRow("file: known UID rewrites") << true << false << ChangeOrigin::User << 1 << 1 << 1;
    QTest::newRow("file: deletion") << true << true << ChangeOrigin::User << 0 << 1 << 1;
    QTest::newRow("remote: new UID") << false << false << ChangeOrigin::Remote << 2 << 0 << 2;
    QTest::newRow("remote: known UID rewrites") << true << false << ChangeOrigin::Remote << 1 << 0 << 1;
    QTest::newRow("remote: deletion") << true << true << ChangeOrigin::Remote << 0 << 0 << 0;
    QTest::newRow("remote: deletion of an unknown UID") << false << true << ChangeOrigin::Remote << 1 << 0 << 1;
}

void TestSyncJournal::applyChanges()
{
    QFETCH(bool, knownUid);
    QFETCH(bool, deletion);
    QFETCH(ChangeOrigin, origin);
    QFETCH(int, tasksAfter);
    QFETCH(int, pendingAfter);
    QFETCH(int, bookkeepingAfter);
    SyncedStore s;
    // The mark is set first so the rewrite can be checked to keep this run's mark.
    QVERIFY(s.store.markTask(s.id));
    const QString uid = knownUid ? s.uid : u"elsewhere-1"_s;
    // The incoming record gets a new name and due time, and the checks below find both in the
    // stored row.
    TaskRecord changed = dailyTask(u"from elsewhere"_s, u"2024-03-06 08:00:00"_s);
    changed.TShowstate = 1; // never taken from outside

    // A deletion passes no task, only the UID and ETag.
    const auto applied = s.store.journal().applyChanges(
        incoming(uid, deletion ? std::nullopt : std::optional(changed), u"etag-9"_s), origin);
    QVERIFY(applied);
    QCOMPARE(int(s.store.allTasksNewestFirst()->size()), tasksAfter);
    QCOMPARE(int(s.store.journal().pendingChanges()->size()), pendingAfter);
    QCOMPARE(s.bookkeepingRows(), bookkeepingAfter);
    if (deletion)
        return;
    // The first and only ID the change touched.
    const TaskId id = applied->ids.value(0);
    QCOMPARE(s.store.journal().uidOf(id), std::optional<QString>(uid));
    const auto stored = s.store.task(id);
    QCOMPARE(stored->Tname, u"from elsewhere"_s);
    QCOMPARE(stored->TNextDotime, u"2024-03-06 08:00:00"_s);
    if (knownUid) {
        // The same task, rewritten: its ID, its added time and this run's mark stay.
        QCOMPARE(id, s.id);
        QCOMPARE(applied->updated, 1);
        QCOMPARE(stored->TShowstate, 1);
    } else {
        QCOMPARE(applied->inserted, 1);
        QCOMPARE(stored->TShowstate, 0);
    }
    if (origin == ChangeOrigin::Remote) {
        // Known to the other side at its ETag: an edit later goes out against it.
        changed = *stored;
        // The row read back, edited locally, must go out against etag-9, the ETag the remote
        // change brought.
        changed.Tname = u"edited here"_s;
        QVERIFY(s.store.updateTask(changed));
        QCOMPARE(s.store.journal().pendingChanges()->front().etag, u"etag-9"_s);
    }
}

// A trigger refuses to insert a task named 'bad', so the third of three changes fails. The rename
// of "t" and the insert of "good" before it must be undone too. One task named "t", nothing
// pending and the single original bookkeeping row remain.
void TestSyncJournal::failedChangeAppliesNone()
{
    SyncedStore s;
    QVERIFY(s.store.database().execute(u"CREATE TRIGGER refuse BEFORE INSERT ON timedata WHEN NEW.Tname='bad' "
                                       u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    std::vector<IncomingTask> changes;
    TaskRecord renamed = *s.store.task(s.id);
    renamed.Tname = u"renamed"_s;
    changes.push_back({ s.uid, renamed, {} });
    changes.push_back({ u"new-1"_s, dailyTask(u"good"_s, u"2024-03-06 08:00:00"_s), {} });
    changes.push_back({ u"new-2"_s, dailyTask(u"bad"_s, u"2024-03-06 08:00:00"_s), {} });
    // User origin, so any change that had stayed would show as pending. This makes the empty
    // pending list below meaningful.
    QVERIFY(!s.store.journal().applyChanges(changes, ChangeOrigin::User));

    const auto rows = s.store.allTasksNewestFirst();
    QCOMPARE(rows->size(), size_t(1));
    QCOMPARE(rows->front().Tname, u"t"_s);
    QVERIFY(s.store.journal().pendingChanges()->empty());
    QCOMPARE(s.bookkeepingRows(), 1);
}

QTEST_GUILESS_MAIN(TestSyncJournal)
#include "tst_syncjournal.moc"
