#pragma once

#include "store/taskrecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class TaskStore;

namespace store {
class Database;
class Statement;
} // namespace store

// A task's place in the calendars it is shared with.
struct SyncItem {
    QString uid;
    QString etag; // the server's version of what was last sent or received; empty: never
    qint64 revision = 0; // counts the user's edits
    bool deleted = false;
    std::optional<TaskRecord> task; // as stored; none for a deletion
};

// What the other side has of a task since the last sync.
struct SyncedVersion {
    QString etag; // empty: never sent or received
    QString contentHash; // of the content last sent or received; empty: not known
};

// A task that comes from elsewhere, known by its UID: a calendar file, another calendar.
struct IncomingTask {
    QString uid; // empty: a new task with a fresh UID
    std::optional<TaskRecord> task; // none: the task was deleted there
    QString etag; // remote changes only
    QString contentHash {}; // remote changes only
};

// Why the sync leaves a resource of the server alone. Stored as its number.
enum class SyncLeftOutReason {
    TooLarge = 1, // larger than one item may be
    SharedUid = 2, // another resource has its UID and is the one synced
    TooLong = 3, // its texts are longer than a task keeps
};

// A resource of the server that the sync leaves alone until its ETag changes.
struct SyncLeftOut {
    QString href;
    QString etag;
    SyncLeftOutReason reason = SyncLeftOutReason::TooLarge;
    QString uid; // SharedUid: the UID both have
    QString name; // the task's name, when it was read
    qint64 limit = 0; // the limit it passed: bytes (TooLarge) or characters (TooLong)
};

enum class ChangeOrigin {
    User, // the user brought it in (a file): a change to send like any edit
    Remote, // another calendar has it already: nothing to send back
};

struct AppliedChanges {
    int inserted = 0;
    int updated = 0;
    int deleted = 0;
    QList<TaskId> ids; // the task each incoming one became; 0 for a deletion
};

// The sync's bookkeeping beside the task table, in the same file and the same transactions: each
// task's UID, the user's edits still to send (deletions included), what the other side has of
// each task, the resources the sync leaves alone, and the sync's own values. Only the user's own
// edits made through the store (insert, update, enable, delete) are changes to send: the scan's
// marks and due times are this machine's own state. A call inside the store's batch goes with
// the batch. Failures are the store's: see TaskStore::errorString().
class SyncJournal {
public:
    explicit SyncJournal(TaskStore &tasks)
        : m_tasks(tasks)
    {
    }

    // The task's UID, made and kept on first asking.
    [[nodiscard]] std::optional<QString> uidOf(TaskId id);
    // Every stored task with its UID, newest added first; tasks without one get theirs now.
    [[nodiscard]] std::optional<std::vector<std::pair<QString, TaskRecord>>> tasksWithUids();
    // What changed since the last sync, deletions included; every task gets its UID first.
    [[nodiscard]] std::optional<std::vector<SyncItem>> pendingChanges();
    // Whether an edit made through the store waits to be sent; reads one index entry at most.
    [[nodiscard]] std::optional<bool> hasPendingChanges();
    // The item went out at `revision` and the other side calls it `etag`. An edit made since stays
    // pending; a deletion that went out is forgotten.
    // `contentHash` is the hash of what went out (empty for a deletion).
    [[nodiscard]] bool markSynced(
        const QString &uid, qint64 revision, const QString &etag, const QString &contentHash = QString());
    // The other side calls the content last synced `etag` now: nothing changed there, and an edit
    // made here stays pending, to be sent against the new ETag.
    [[nodiscard]] bool noteServerEtag(const QString &uid, const QString &etag);
    // The edits still to send among these UIDs (those without one are left out).
    [[nodiscard]] std::optional<std::vector<SyncItem>> pendingChangesOf(const QStringList &uids);
    // Inserts, rewrites (by UID) and deletes in one transaction: all of them or, on any failure,
    // none. A rewritten task keeps its ID, Taddtime and mark; the caller sets TNextDotime.
    [[nodiscard]] std::optional<AppliedChanges> applyChanges(
        const std::vector<IncomingTask> &changes, ChangeOrigin origin);
    // Every item's UID with what the other side has of it.
    [[nodiscard]] std::optional<QHash<QString, SyncedVersion>> syncedVersions();
    // The resources the sync leaves alone; set replaces the entry of the same href.
    [[nodiscard]] std::optional<std::vector<SyncLeftOut>> syncLeftOut();
    [[nodiscard]] bool setSyncLeftOut(const SyncLeftOut &item);
    [[nodiscard]] bool forgetSyncLeftOut(const QString &href);
    // The calendar sync's own values (its token, the collection's address), kept beside the
    // items. An empty value removes the key.
    [[nodiscard]] std::optional<QHash<QString, QString>> syncState();
    [[nodiscard]] bool setSyncState(const QString &key, const QString &value);
    // Sharing with another collection: every task becomes new to send, deletions not yet sent,
    // the resources left alone and the sync's own values are forgotten.
    [[nodiscard]] bool restartSync();

private:
    friend class TaskStore;

    // Within a user's edit of the task table: the task's edit counts once more.
    [[nodiscard]] bool countEdit(TaskId id);
    // Within a user's deletion of the task: the deletion waits to be sent.
    [[nodiscard]] bool noteDeletion(TaskId id);
    [[nodiscard]] bool giveMissingUids();
    [[nodiscard]] bool applyOne(const IncomingTask &change, ChangeOrigin origin, AppliedChanges &applied);
    [[nodiscard]] std::optional<SyncItem> readSyncItem(store::Statement &stmt);
    [[nodiscard]] store::Database &db();
    [[nodiscard]] bool ran(bool ok);

    TaskStore &m_tasks;
};

} // namespace velmora
