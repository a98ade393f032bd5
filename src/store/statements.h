#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"

#include <QString>
#include <QStringView>

// The program's SQL statements. Their texts are fixed, letter case included; only an appended
// id or date-time varies. The Jet functions they use are registered by store::Database.
namespace velmora::sql {

// Two indexes of the schema whose conditions name ways: kept beside the queries they serve, so
// that the way numbers they spell out are checked with theirs. Their texts are those the
// migrations have always run.

// The rows the later scans can take, by due time: the scan finds the earliest one without
// reading the table, and finished or disabled tasks never get in the way.
inline constexpr QStringView CreateDueIndex
    = u"CREATE INDEX IF NOT EXISTS timedata_waiting ON timedata (TNextDotime) WHERE TuseYN=1 and TShowstate=0 "
      u"and Tspace<>0 and Tway<>5";

// The working-day tasks that wait, a few among many: start-up and an arrangement update look
// at them alone.
inline constexpr QStringView CreateWorkdayIndex
    = u"CREATE INDEX IF NOT EXISTS timedata_workdays ON timedata (ID) WHERE Tway=7 and TuseYN=1 and Tspace<>0 "
      u"and TShowstate=0";

// Only the marked rows are written: a start-up after a clean exit writes nothing.
inline constexpr QStringView ClearAllMarks = u"update timedata set TShowstate=0 where TShowstate<>0";

// The due queries by every row's own reading of its due time, whatever form it is written in.
// The first scan takes an at-start-up task whose day has come, whatever the time of day it
// holds: the time is not part of its schedule, and the start may come before it.
inline constexpr QStringView DueTasksFirstScan
    = u"SELECT * FROM timedata where TuseYN=1 and TShowstate=0 and Tspace<>0 "
      u"and (DateDiff('n',Now,TNextDotime)<1 or (Tway=5 and DateDiff('d',Now,TNextDotime)<1)) "
      u"and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) order by TNextDotime";

inline constexpr QStringView DueTasks
    = u"SELECT * FROM timedata where TuseYN=1 and TShowstate=0 and Tspace<>0 and DateDiff('n',Now,TNextDotime)<1 "
      u"and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) and Tway<>5 order by TNextDotime";

// The same queries for when every readable due time is in the stored form, so that text order is
// time order. ?1 is the start of the next minute in that form (for the first scan the start of
// tomorrow, for the at-start-up tasks): TNextDotime<?1 takes the rows DateDiff counts as due,
// and the texts no reader accepts that sort low (an empty one), which DateDiff still turns away.
// The scans read just that range of the due index.
inline constexpr QStringView DueTasksFirstScanBefore
    = u"SELECT * FROM timedata where TNextDotime<?1 and TuseYN=1 and TShowstate=0 and Tspace<>0 "
      u"and (DateDiff('n',Now,TNextDotime)<1 or (Tway=5 and DateDiff('d',Now,TNextDotime)<1)) "
      u"and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) order by TNextDotime";

inline constexpr QStringView DueTasksBefore
    = u"SELECT * FROM timedata where TNextDotime<?1 and TuseYN=1 and TShowstate=0 and Tspace<>0 "
      u"and DateDiff('n',Now,TNextDotime)<1 and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) "
      u"and Tway<>5 order by TNextDotime";

// The earliest due time a later scan could ever take, whatever the time: the filters of DueTasks
// with the end date judged today. In the order of the due index the first readable one is the
// earliest, as long as every readable due time is in the stored form.
inline constexpr QStringView EarliestDue
    = u"SELECT TNextDotime FROM timedata INDEXED BY timedata_waiting where TuseYN=1 and TShowstate=0 "
      u"and Tspace<>0 and Tway<>5 and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) "
      u"and DateDiff('n',Now,TNextDotime) IS NOT NULL ORDER BY TNextDotime LIMIT 1";

// Due times not in the stored form: the readable ones among them are rewritten in it.
inline constexpr QStringView DueTimesNotInStoredForm
    = u"SELECT ID, TNextDotime FROM timedata WHERE TNextDotime NOT GLOB "
      u"'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'";
// ?1 the due time in the stored form, ?2 the ID, ?3 the text read: a row changed since is left.
inline constexpr QStringView RewriteDueTime = u"UPDATE timedata SET TNextDotime=?1 WHERE ID=?2 AND TNextDotime=?3";

inline constexpr QStringView MarkTask = u"update timedata set TShowstate=1 where ID=";

inline constexpr QStringView RescheduleHead = u"update timedata set TShowstate=0,TNextDotime='";
inline constexpr QStringView RescheduleTail = u"' where ID=";

inline constexpr QStringView FinishTask = u"update timedata set Tspace=0 where ID=";

// Puts a task off by ?1 minutes from now and releases its mark; ?2 is its ID.
inline constexpr QStringView Snooze = u"update timedata set TShowstate=0,TNextDotime=DateAdd('n', ?1, Now) where ID=?2";

inline constexpr QStringView TaskById = u"SELECT * FROM timedata where ID=";
// Tasks added in the same second in the order they were added; the order of timedata_added.
inline constexpr QStringView AllTasksNewestFirst = u"SELECT * FROM timedata order by Taddtime DESC, ID";
inline constexpr QStringView AllTasksByIdDesc = u"SELECT * FROM timedata order by ID DESC";
// Enabled, unmarked working-day tasks: their next times follow the holiday arrangements.
inline constexpr QStringView WaitingWorkdayTasks
    = u"SELECT * FROM timedata where Tway=7 and TuseYN=1 and Tspace<>0 and TShowstate=0";

// Sync bookkeeping (the table sync_items). ?1 a task's ID: a user's edit counts once more, or,
// when the task has no row yet, as its first (?2 the UID made for it).
inline constexpr QStringView CountEdit = u"UPDATE sync_items SET revision=revision+1 WHERE task_id=?1";
inline constexpr QStringView CountFirstEdit = u"INSERT INTO sync_items (task_id, uid, revision) VALUES (?1, ?2, 1)";
// A deleted task's row stays, as a deletion still to send. ?1 the task's ID.
inline constexpr QStringView TombstoneTask
    = u"UPDATE sync_items SET task_id=NULL, deleted=1, revision=revision+1 WHERE task_id=?1";
// Rows whose task went without the store (a raw write) are deletions as well.
inline constexpr QStringView TombstoneOrphans = u"UPDATE sync_items SET task_id=NULL, deleted=1, "
                                                u"revision=revision+1 WHERE task_id IS NOT NULL AND "
                                                u"task_id NOT IN (SELECT ID FROM timedata)";
inline constexpr QStringView TasksWithoutUid
    = u"SELECT ID FROM timedata WHERE ID NOT IN (SELECT task_id FROM sync_items WHERE task_id IS NOT NULL)";
// ?1 a task's ID, ?2 a fresh UID: the row of a task that has none yet, counted as never sent.
inline constexpr QStringView GiveUid = u"INSERT OR IGNORE INTO sync_items (task_id, uid, revision) VALUES (?1, ?2, 1)";
inline constexpr QStringView UidOfTask = u"SELECT uid FROM sync_items WHERE task_id=?1";
inline constexpr QStringView TasksWithUidsNewestFirst
    = u"SELECT timedata.*, sync_items.uid AS sync_uid FROM timedata JOIN sync_items ON sync_items.task_id=timedata.ID "
      u"order by Taddtime DESC, ID";
inline constexpr QStringView AnyPendingSyncItem = u"SELECT 1 FROM sync_items WHERE revision>synced_revision LIMIT 1";
inline constexpr QStringView PendingSyncItems
    = u"SELECT uid, task_id, etag, revision, deleted FROM sync_items WHERE revision>synced_revision ORDER BY uid";
// ?1 a UID: its row when it has an edit to send.
inline constexpr QStringView PendingSyncItemOf
    = u"SELECT uid, task_id, etag, revision, deleted FROM sync_items WHERE uid=?1 AND revision>synced_revision";
// ?1 the UID, ?2 the revision that went out, ?3 the other side's ETag, ?4 the hash of the content.
inline constexpr QStringView MarkSynced
    = u"UPDATE sync_items SET synced_revision=max(synced_revision, ?2), etag=?3, content_hash=?4 "
      u"WHERE uid=?1 AND revision>=?2";
// ?1 the UID, ?2 the ETag the other side now gives the content last synced; edits stay pending.
inline constexpr QStringView NoteServerEtag = u"UPDATE sync_items SET etag=?2 WHERE uid=?1";
inline constexpr QStringView ForgetSentDeletion
    = u"DELETE FROM sync_items WHERE uid=?1 AND deleted=1 AND revision<=synced_revision";
inline constexpr QStringView SyncItemByUid = u"SELECT task_id FROM sync_items WHERE uid=?1";
inline constexpr QStringView DeleteSyncItem = u"DELETE FROM sync_items WHERE uid=?1";
// ?1 the task's ID, ?2 its UID; the remote forms also ?3 the other side's ETag and ?4 the hash
// of the content as received.
inline constexpr QStringView LinkUserChange
    = u"UPDATE sync_items SET task_id=?1, deleted=0, revision=revision+1 WHERE uid=?2";
inline constexpr QStringView LinkRemoteChange
    = u"UPDATE sync_items SET task_id=?1, deleted=0, etag=?3, content_hash=?4, revision=revision+1, "
      u"synced_revision=revision+1 WHERE uid=?2";
inline constexpr QStringView InsertUserChange = u"INSERT INTO sync_items (task_id, uid, revision) VALUES (?1, ?2, 1)";
inline constexpr QStringView InsertRemoteChange = u"INSERT INTO sync_items (task_id, uid, etag, content_hash, "
                                                  u"revision, synced_revision) VALUES (?1, ?2, ?3, ?4, 1, 1)";
inline constexpr QStringView TombstoneUid
    = u"UPDATE sync_items SET task_id=NULL, deleted=1, revision=revision+1 WHERE uid=?1";
// Every item with the other side's ETag of it (empty: never there) and the hash of its content.
inline constexpr QStringView SyncedVersions = u"SELECT uid, etag, content_hash FROM sync_items";
// Another collection knows none of the items: every task is to be sent as new, and deletions of
// what only the old one had are forgotten.
inline constexpr QStringView ForgetSyncedItems = u"DELETE FROM sync_items WHERE deleted=1";
inline constexpr QStringView ResetSyncedItems
    = u"UPDATE sync_items SET etag=NULL, content_hash=NULL, synced_revision=0";
inline constexpr QStringView ClearSyncState = u"DELETE FROM sync_state";
inline constexpr QStringView ClearLeftOut = u"DELETE FROM sync_left_out";
// The resources the sync leaves alone. ?1 href, ?2 ETag, ?3 reason, ?4 UID, ?5 name, ?6 the limit.
inline constexpr QStringView LeftOutItems = u"SELECT href, etag, reason, uid, name, passed_limit FROM sync_left_out";
inline constexpr QStringView SetLeftOut = u"INSERT OR REPLACE INTO sync_left_out (href, etag, reason, uid, name, "
                                          u"passed_limit) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
inline constexpr QStringView ForgetLeftOut = u"DELETE FROM sync_left_out WHERE href=?1";
// ?1 a key of sync_state, ?2 its value.
inline constexpr QStringView SyncStateValue = u"SELECT value FROM sync_state WHERE key=?1";
inline constexpr QStringView SyncStateEntries = u"SELECT key, value FROM sync_state";
inline constexpr QStringView SetSyncState = u"INSERT OR REPLACE INTO sync_state (key, value) VALUES (?1, ?2)";
inline constexpr QStringView RemoveSyncState = u"DELETE FROM sync_state WHERE key=?1";

// Ids are appended as their decimal text, date-times in the stored text form.
[[nodiscard]] inline QString withId(QStringView head, TaskId id)
{
    return head.toString() + QString::number(id);
}

[[nodiscard]] inline QString reschedule(const WallTime &next, TaskId id)
{
    return RescheduleHead.toString() + dateTimeText(next) + RescheduleTail + QString::number(id);
}

} // namespace velmora::sql
