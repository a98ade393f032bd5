#include "store/syncjournal.h"

#include "store/statements.h"
#include "store/taskstore.h"

#include <QUuid>

namespace velmora {

store::Database &SyncJournal::db()
{
    return m_tasks.m_db;
}

bool SyncJournal::ran(bool ok)
{
    return m_tasks.ran(ok);
}

bool SyncJournal::noteDeletion(TaskId id)
{
    auto tombstone = db().prepare(sql::TombstoneTask);
    return ran(tombstone.bind(1, id) && tombstone.runToEnd());
}

bool SyncJournal::countEdit(TaskId id)
{
    auto count = db().prepare(sql::CountEdit);
    if (!ran(count.bind(1, id) && count.runToEnd()))
        return false;
    if (db().changes() > 0)
        return true;
    auto first = db().prepare(sql::CountFirstEdit);
    return ran(
        first.bind(1, id) && first.bind(2, QUuid::createUuid().toString(QUuid::WithoutBraces)) && first.runToEnd());
}

bool SyncJournal::giveMissingUids()
{
    std::vector<TaskId> missing;
    {
        auto stmt = db().prepare(sql::TasksWithoutUid);
        store::Statement::Step step;
        while ((step = stmt.step()) == store::Statement::Step::Row)
            missing.push_back(stmt.integer(0));
        if (!ran(stmt.isValid() && step == store::Statement::Step::Done))
            return false;
    }
    // Otherwise only the orphans, which a raw write may have left; usually none.
    if (missing.empty())
        return ran(db().execute(sql::TombstoneOrphans));
    if (!m_tasks.beginEdit())
        return false;
    auto give = db().prepare(sql::GiveUid);
    bool ok = give.isValid();
    for (const TaskId id : missing) {
        if (!ok)
            break;
        ok = give.reset() && give.bind(1, id) && give.bind(2, QUuid::createUuid().toString(QUuid::WithoutBraces))
            && give.runToEnd();
    }
    return m_tasks.endEdit(ran(ok) && ran(db().execute(sql::TombstoneOrphans)));
}

std::optional<QString> SyncJournal::uidOf(TaskId id)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            auto stmt = db().prepare(sql::UidOfTask);
            if (!ran(stmt.bind(1, id)))
                return std::nullopt;
            const auto step = stmt.step();
            if (step == store::Statement::Step::Row)
                return stmt.text(0);
            if (step == store::Statement::Step::Error || attempt > 0 || !m_tasks.readStored(id).task)
                return std::nullopt;
        }
        if (!giveMissingUids())
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::vector<std::pair<QString, TaskRecord>>> SyncJournal::tasksWithUids()
{
    if (!giveMissingUids())
        return std::nullopt;
    auto stmt = db().prepare(sql::TasksWithUidsNewestFirst);
    if (!ran(stmt.isValid()))
        return std::nullopt;
    const TaskColumns columns = TaskColumns::of(stmt);
    const int uidColumn = stmt.columnIndex(u"sync_uid");
    std::vector<std::pair<QString, TaskRecord>> out;
    store::Statement::Step step;
    while ((step = stmt.step()) == store::Statement::Step::Row)
        out.emplace_back(stmt.text(uidColumn), readTaskRecord(stmt, columns));
    if (!ran(step == store::Statement::Step::Done))
        return std::nullopt;
    return out;
}

std::optional<bool> SyncJournal::hasPendingChanges()
{
    auto stmt = db().prepare(sql::AnyPendingSyncItem);
    const store::Statement::Step step = stmt.step();
    if (!ran(stmt.isValid() && step != store::Statement::Step::Error))
        return std::nullopt;
    return step == store::Statement::Step::Row;
}

std::optional<std::vector<SyncItem>> SyncJournal::pendingChanges()
{
    if (!giveMissingUids())
        return std::nullopt;
    auto stmt = db().prepare(sql::PendingSyncItems);
    if (!ran(stmt.isValid()))
        return std::nullopt;
    std::vector<SyncItem> out;
    store::Statement::Step step;
    while ((step = stmt.step()) == store::Statement::Step::Row) {
        auto item = readSyncItem(stmt);
        if (!item)
            return std::nullopt;
        out.push_back(std::move(*item));
    }
    if (!ran(step == store::Statement::Step::Done))
        return std::nullopt;
    return out;
}

std::optional<std::vector<SyncItem>> SyncJournal::pendingChangesOf(const QStringList &uids)
{
    auto stmt = db().prepare(sql::PendingSyncItemOf);
    if (!ran(stmt.isValid()))
        return std::nullopt;
    std::vector<SyncItem> out;
    for (const QString &uid : uids) {
        if (!ran(stmt.reset() && stmt.bind(1, uid)))
            return std::nullopt;
        const store::Statement::Step step = stmt.step();
        if (!ran(step != store::Statement::Step::Error))
            return std::nullopt;
        if (step == store::Statement::Step::Done)
            continue;
        auto item = readSyncItem(stmt);
        if (!item)
            return std::nullopt;
        out.push_back(std::move(*item));
    }
    return out;
}

std::optional<SyncItem> SyncJournal::readSyncItem(store::Statement &stmt)
{
    SyncItem item;
    item.uid = stmt.text(0);
    item.etag = stmt.text(2);
    item.revision = stmt.integer(3);
    item.deleted = stmt.integer(4) != 0;
    if (!item.deleted && !stmt.isNull(1)) {
        item.task = m_tasks.readStored(stmt.integer(1)).task;
        if (!item.task)
            return std::nullopt;
    }
    return item;
}

bool SyncJournal::markSynced(const QString &uid, qint64 revision, const QString &etag, const QString &contentHash)
{
    if (!m_tasks.beginEdit())
        return false;
    auto mark = db().prepare(sql::MarkSynced);
    auto forget = db().prepare(sql::ForgetSentDeletion);
    const bool ok = ran(mark.bind(1, uid) && mark.bind(2, revision) && mark.bind(3, etag) && mark.bind(4, contentHash)
                        && mark.runToEnd())
        && ran(forget.bind(1, uid) && forget.runToEnd());
    return m_tasks.endEdit(ok);
}

bool SyncJournal::noteServerEtag(const QString &uid, const QString &etag)
{
    auto stmt = db().prepare(sql::NoteServerEtag);
    return ran(stmt.bind(1, uid) && stmt.bind(2, etag) && stmt.runToEnd());
}

std::optional<AppliedChanges> SyncJournal::applyChanges(const std::vector<IncomingTask> &changes, ChangeOrigin origin)
{
    if (!m_tasks.beginEdit())
        return std::nullopt;
    AppliedChanges applied;
    bool ok = true;
    for (const IncomingTask &change : changes) {
        if (!(ok = applyOne(change, origin, applied)))
            break;
    }
    if (!m_tasks.endEdit(ok))
        return std::nullopt;
    return applied;
}

std::optional<QHash<QString, SyncedVersion>> SyncJournal::syncedVersions()
{
    if (!giveMissingUids())
        return std::nullopt;
    auto stmt = db().prepare(sql::SyncedVersions);
    if (!ran(stmt.isValid()))
        return std::nullopt;
    QHash<QString, SyncedVersion> out;
    store::Statement::Step step;
    while ((step = stmt.step()) == store::Statement::Step::Row)
        out.insert(
            stmt.text(0), { stmt.isNull(1) ? QString() : stmt.text(1), stmt.isNull(2) ? QString() : stmt.text(2) });
    if (!ran(step == store::Statement::Step::Done))
        return std::nullopt;
    return out;
}

std::optional<std::vector<SyncLeftOut>> SyncJournal::syncLeftOut()
{
    auto stmt = db().prepare(sql::LeftOutItems);
    if (!ran(stmt.isValid()))
        return std::nullopt;
    std::vector<SyncLeftOut> out;
    store::Statement::Step step;
    while ((step = stmt.step()) == store::Statement::Step::Row) {
        const qint64 reason = stmt.integer(2);
        // A reason this version does not know (a later one wrote it) is left for it.
        if (reason < qint64(SyncLeftOutReason::TooLarge) || reason > qint64(SyncLeftOutReason::TooLong))
            continue;
        out.push_back(
            { stmt.text(0), stmt.text(1), SyncLeftOutReason(reason), stmt.text(3), stmt.text(4), stmt.integer(5) });
    }
    if (!ran(step == store::Statement::Step::Done))
        return std::nullopt;
    return out;
}

bool SyncJournal::setSyncLeftOut(const SyncLeftOut &item)
{
    auto stmt = db().prepare(sql::SetLeftOut);
    return ran(stmt.bind(1, item.href) && stmt.bind(2, item.etag) && stmt.bind(3, qint64(item.reason))
        && stmt.bind(4, item.uid) && stmt.bind(5, item.name) && stmt.bind(6, item.limit) && stmt.runToEnd());
}

bool SyncJournal::forgetSyncLeftOut(const QString &href)
{
    auto stmt = db().prepare(sql::ForgetLeftOut);
    return ran(stmt.bind(1, href) && stmt.runToEnd());
}

std::optional<QHash<QString, QString>> SyncJournal::syncState()
{
    auto stmt = db().prepare(sql::SyncStateEntries);
    if (!ran(stmt.isValid()))
        return std::nullopt;
    QHash<QString, QString> out;
    store::Statement::Step step;
    while ((step = stmt.step()) == store::Statement::Step::Row)
        out.insert(stmt.text(0), stmt.isNull(1) ? QString() : stmt.text(1));
    if (!ran(step == store::Statement::Step::Done))
        return std::nullopt;
    return out;
}

bool SyncJournal::setSyncState(const QString &key, const QString &value)
{
    auto stmt = db().prepare(value.isEmpty() ? sql::RemoveSyncState : sql::SetSyncState);
    return ran(stmt.bind(1, key) && (value.isEmpty() || stmt.bind(2, value)) && stmt.runToEnd());
}

bool SyncJournal::restartSync()
{
    if (!m_tasks.beginEdit())
        return false;
    const bool ok = ran(db().execute(sql::ForgetSyncedItems)) && ran(db().execute(sql::ResetSyncedItems))
        && ran(db().execute(sql::ClearSyncState)) && ran(db().execute(sql::ClearLeftOut));
    return m_tasks.endEdit(ok);
}

bool SyncJournal::applyOne(const IncomingTask &change, ChangeOrigin origin, AppliedChanges &applied)
{
    const QString uid = change.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : change.uid;
    bool known = false;
    std::optional<TaskId> existing;
    {
        auto find = db().prepare(sql::SyncItemByUid);
        if (!ran(find.bind(1, uid)))
            return false;
        const auto step = find.step();
        if (step == store::Statement::Step::Error)
            return ran(false);
        known = step == store::Statement::Step::Row;
        if (known && !find.isNull(0))
            existing = find.integer(0);
    }
    if (existing && !m_tasks.readStored(*existing).task)
        existing.reset(); // its row went by a raw write: the task comes back as new

    if (!change.task) {
        applied.ids.append(0);
        if (!known)
            return true; // never here: nothing to delete
        if (existing) {
            if (!m_tasks.deleteRow(*existing))
                return false;
            ++applied.deleted;
        }
        // A deletion that came from elsewhere needs no sending back.
        auto mark = db().prepare(origin == ChangeOrigin::User ? sql::TombstoneUid : sql::DeleteSyncItem);
        return ran(mark.bind(1, uid) && mark.runToEnd());
    }

    TaskRecord row = *change.task;
    TaskId id = 0;
    if (existing) {
        const auto stored = m_tasks.readStored(*existing).task;
        if (!stored)
            return false;
        row.ID = *existing;
        if (!m_tasks.updateRow(row))
            return false;
        id = *existing;
        ++applied.updated;
    } else {
        row.TShowstate = 0;
        const auto inserted = m_tasks.insertRow(row);
        if (!inserted)
            return false;
        id = *inserted;
        ++applied.inserted;
    }
    applied.ids.append(id);

    const bool remote = origin == ChangeOrigin::Remote;
    auto link = db().prepare(known ? (remote ? sql::LinkRemoteChange : sql::LinkUserChange)
                                   : (remote ? sql::InsertRemoteChange : sql::InsertUserChange));
    return ran(link.bind(1, id) && link.bind(2, uid)
        && (!remote || (link.bind(3, change.etag) && link.bind(4, change.contentHash))) && link.runToEnd());
}

} // namespace velmora
