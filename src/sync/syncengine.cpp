#include "sync/syncengine.h"

#include "platform/clock.h"
#include "sync/settleincoming.h"
#include "sync/syncpolicy.h"
#include "sync/taskical.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTimeZone>

#include <algorithm>

namespace velmora {

namespace {

// The sync's own values in the store.
constexpr QStringView CollectionKey = u"collection";
constexpr QStringView TokenKey = u"token";
constexpr QStringView CursorKey = u"cursor";
constexpr QStringView HrefKeyPrefix = u"href:";
// The calendar's name when the sync has to make it.
constexpr QStringView CalendarName = u"Velmora";
// Writes on the way at once.
constexpr int MaxInFlight = 4;
// A 412 asks for one more pass; a server that keeps changing under us does not get more.
constexpr int MaxPasses = 3;
// The XML around one resource in a multiget answer: its href, ETag and status.
constexpr qint64 AnswerOverheadBytes = 16 * 1024;
constexpr double BytesPerMegabyte = 1024.0 * 1024.0;
constexpr int MaxShownName = 40;

QString hrefKey(const QString &uid)
{
    return HrefKeyPrefix.toString() + uid;
}

// The event as it would be sent: what two versions of a task are compared by.
QByteArray eventText(const QString &uid, const TaskRecord &task)
{
    IcalExportOptions options;
    options.stamp = QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
    return exportEvent({ uid, task }, options).data;
}

// What the store keeps of a version's content: the same for two versions that would be sent alike,
// whatever the server did to the text (DTSTAMP, the order of properties, its own additions).
QString contentHash(const QString &uid, const TaskRecord &task)
{
    return QString::fromLatin1(QCryptographicHash::hash(eventText(uid, task), QCryptographicHash::Sha256).toHex());
}

qsizetype taskChars(const TaskRecord &t)
{
    qsizetype n = 0;
    for (const QString *text : { &t.Tname, &t.Ttype, &t.Ttime, &t.Tstartdate, &t.Tenddate, &t.Tspace2, &t.TreDotimetag,
             &t.TreDoStoptime, &t.Tsound, &t.Tfile, &t.Tbody, &t.Taddtime, &t.TNextDotime })
        n += text->size();
    return n;
}

// A resource as the summary names it: its file name, decoded, shortened in the middle.
QString shownHref(const QString &href)
{
    QString name = QUrl::fromPercentEncoding(href.section(u'/', -1, -1, QString::SectionSkipEmpty).toUtf8());
    if (name.isEmpty())
        name = href;
    if (name.size() > MaxShownName)
        name = name.left(MaxShownName / 2 - 1) + u'…' + name.right(MaxShownName / 2 - 1);
    return name;
}

QString storeFailure(TaskStore &store)
{
    return QCoreApplication::translate("velmora", "任务数据库无法读写：%1").arg(store.errorString());
}

} // namespace

QString syncProgressText(const SyncProgress &progress)
{
    switch (progress.phase) {
    case SyncProgress::Phase::Listing:
        return QCoreApplication::translate("velmora", "正在同步…");
    case SyncProgress::Phase::Receiving:
        return QCoreApplication::translate("velmora", "正在同步：接收 %1/%2").arg(progress.done).arg(progress.total);
    case SyncProgress::Phase::Sending:
        return QCoreApplication::translate("velmora", "正在同步：上传 %1/%2").arg(progress.done).arg(progress.total);
    }
    return {};
}

QString SyncLeftOutNote::text() const
{
    const QString shown = name.isEmpty() ? shownHref(href) : name;
    switch (reason) {
    case SyncLeftOutReason::TooLarge:
        return QCoreApplication::translate("velmora", "%1：大于 %2 MB，未同步")
            .arg(shown, QString::number(double(limit) / BytesPerMegabyte, 'g', 3));
    case SyncLeftOutReason::SharedUid:
        return QCoreApplication::translate("velmora", "%1：两个条目使用同一个UID，同步的是 %2，%3 未同步")
            .arg(shown, shownHref(keptHref), shownHref(href));
    case SyncLeftOutReason::TooLong:
        return QCoreApplication::translate("velmora", "%1：文字超过 %2 个字符，未同步").arg(shown).arg(limit);
    }
    return {};
}

QString SyncReport::summaryText(int maxNotes) const
{
    if (!ok)
        return QCoreApplication::translate("velmora", "同步失败：%1").arg(message);
    QString text = QCoreApplication::translate("velmora", "同步完成：上传 %1，接收 %2，冲突 %3。")
                       .arg(uploaded)
                       .arg(received)
                       .arg(conflicts);
    if (rest == SyncRest::ItemCap) {
        text += u'\n'
            + QCoreApplication::translate("velmora", "每次同步最多 %1 项，其余的下次同步。")
                  .arg(limits.maxItemsPerSync);
    } else if (rest == SyncRest::TimeBudget) {
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(limits.timeBudget).count();
        text += u'\n'
            + (minutes > 0
                    ? QCoreApplication::translate("velmora", "同步超过 %1 分钟，已停止，其余的下次同步。").arg(minutes)
                    : QCoreApplication::translate("velmora", "同步时间已到，其余的下次同步。"));
    }
    const qsizetype shown = maxNotes < 0 ? leftOut.size() : std::min<qsizetype>(maxNotes, leftOut.size());
    for (qsizetype i = 0; i < shown; ++i)
        text += u'\n' + leftOut[i].text();
    if (shown < leftOut.size())
        text += u'\n' + QCoreApplication::translate("velmora", "另有 %1 项未同步。").arg(leftOut.size() - shown);
    return text;
}

SyncEngine::SyncEngine(TaskStore &store, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_journal(store.journal())
    , m_clock(clock)
{
}

SyncEngine::~SyncEngine() = default;

void SyncEngine::setAccount(const QUrl &collection, const QString &user, const QString &password)
{
    m_collection = collection;
    m_user = user;
    m_password = password;
}

void SyncEngine::start()
{
    if (m_running) {
        m_queued = true;
        return;
    }
    m_running = true;
    m_queued = false;
    m_report = {};
    m_report.limits = m_limits;
    m_failed = false;
    m_pass = 0;
    m_startedMs = m_clock.read().monotonicMs;
    m_fetchedCount = 0;
    m_sentCount = 0;
    m_batchSize = std::max(1, m_limits.fetchBatch);
    m_recheck.clear();
    m_client = std::make_unique<CalDavClient>(m_collection, m_user, m_password);
    tell(SyncProgress::Phase::Listing, 0, 0);
    const auto armed = armRequest();
    if (!armed)
        return outOfTime();
    m_client->ensureCalendar(CalendarName.toString(), [this, budgetBound = *armed](const CalDavResult &r) {
        if (!r.ok())
            return requestFailed(r, budgetBound);
        begin();
    });
}

void SyncEngine::stage(SyncStage s)
{
    if (m_stageHook)
        m_stageHook(s);
}

void SyncEngine::tell(SyncProgress::Phase phase, int done, int total)
{
    Q_EMIT progress({ phase, done, total });
}

std::optional<bool> SyncEngine::armRequest()
{
    const std::chrono::milliseconds spent(m_clock.read().monotonicMs - m_startedMs);
    const std::chrono::milliseconds left = m_limits.timeBudget - spent;
    if (left <= std::chrono::milliseconds::zero())
        return std::nullopt;
    const bool budgetBound = left < m_timeout;
    m_client->setTimeout(budgetBound ? left : m_timeout);
    return budgetBound;
}

void SyncEngine::requestFailed(const CalDavResult &result, bool budgetBound)
{
    // Cut off by the run's time rather than by its own limit: the run is over, not failed.
    if (result.error == CalDavError::TimedOut && budgetBound)
        return outOfTime();
    fail(result.error, result.message);
}

void SyncEngine::outOfTime()
{
    m_report.rest = SyncRest::TimeBudget;
    finish();
}

QString SyncEngine::hrefFor(const QString &uid) const
{
    return m_storedHrefs.value(uid, m_client->hrefForUid(uid));
}

QString SyncEngine::boundHref(const QString &uid) const
{
    return m_known.value(uid).etag.isEmpty() ? QString() : hrefFor(uid);
}

void SyncEngine::begin()
{
    ++m_pass;
    m_again = false;
    m_failure.reset();
    m_token.clear();
    m_fullListing = false;
    m_listedEtags.clear();
    m_removedHrefs.clear();
    m_seenUids.clear();
    m_changedHrefs.clear();
    m_lastChangedFetched.clear();

    auto state = m_journal.syncState();
    if (!state)
        return fail(CalDavError::None, storeFailure(m_store));
    // What the store knows of another collection says nothing about this one: start afresh, every
    // task sent as new (a server that has it already answers with the same content, see below).
    const QString collection = m_client->collection().toString();
    if (state->value(CollectionKey.toString()) != collection) {
        if (!m_journal.restartSync() || !m_journal.setSyncState(CollectionKey.toString(), collection))
            return fail(CalDavError::None, storeFailure(m_store));
        state = QHash<QString, QString> {};
    }
    const auto known = m_journal.syncedVersions();
    const auto leftOut = m_journal.syncLeftOut();
    if (!known || !leftOut)
        return fail(CalDavError::None, storeFailure(m_store));
    m_known = *known;
    m_leftOut.clear();
    for (const SyncLeftOut &item : *leftOut)
        m_leftOut.insert(item.href, item);
    m_storedHrefs.clear();
    for (auto it = state->cbegin(); it != state->cend(); ++it) {
        if (it.key().startsWith(HrefKeyPrefix))
            m_storedHrefs.insert(it.key().mid(HrefKeyPrefix.size()), it.value());
    }
    m_cursor = state->value(CursorKey.toString());
    m_hrefUids.clear();
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
        m_hrefUids.insert(hrefFor(it.key()), it.key());

    const QString token = state->value(TokenKey.toString());
    m_fullListing = token.isEmpty();
    listPage(token, m_fullListing);
}

void SyncEngine::listPage(const QString &token, bool full)
{
    const auto armed = armRequest();
    if (!armed)
        return outOfTime();
    m_client->syncCollection(token, [this, full, budgetBound = *armed](const CalDavSyncResult &r) {
        if (r.error == CalDavError::TokenInvalid && !full) {
            // The server forgot the token: compare every ETag instead.
            m_fullListing = true;
            m_listedEtags.clear();
            m_removedHrefs.clear();
            return listPage(QString(), true);
        }
        if (!r.ok()) {
            // A server without sync-collection still lists its ETags.
            if (full && (r.error == CalDavError::ServerError || r.error == CalDavError::BadResponse))
                return listEtagsInstead();
            return requestFailed(r, budgetBound);
        }
        for (const CalDavEtag &e : r.changed)
            m_listedEtags.insert(e.href, e.etag);
        for (const QString &href : r.removed) {
            m_listedEtags.remove(href);
            m_removedHrefs.insert(href);
        }
        m_token = r.token;
        if (r.truncated && !r.token.isEmpty())
            return listPage(r.token, full);
        listed();
    });
}

void SyncEngine::listEtagsInstead()
{
    const auto armed = armRequest();
    if (!armed)
        return outOfTime();
    m_client->listEtags([this, budgetBound = *armed](const CalDavEtagList &r) {
        if (!r.ok())
            return requestFailed(r, budgetBound);
        m_token.clear();
        m_listedEtags.clear();
        for (const CalDavEtag &e : r.resources)
            m_listedEtags.insert(e.href, e.etag);
        listed();
    });
}

void SyncEngine::listed()
{
    if (m_fullListing) {
        // Whatever the store had from the server and the listing lacks was deleted there.
        m_removedHrefs.clear();
        for (auto it = m_hrefUids.cbegin(); it != m_hrefUids.cend(); ++it) {
            if (!m_known.value(it.value()).etag.isEmpty() && !m_listedEtags.contains(it.key()))
                m_removedHrefs.insert(it.key());
        }
    }
    QStringList unknown;
    QStringList changed;
    QSet<QString> queued;
    for (auto it = m_listedEtags.cbegin(); it != m_listedEtags.cend(); ++it) {
        // Left alone, and not changed since.
        const auto left = m_leftOut.constFind(it.key());
        if (left != m_leftOut.cend() && left->etag == it.value())
            continue;
        const QString uid = m_hrefUids.value(it.key());
        if (uid.isEmpty())
            unknown.append(it.key());
        // Our own writes come back listed with the ETag the store has already.
        else if (m_known.value(uid).etag != it.value())
            changed.append(it.key());
        else
            continue;
        queued.insert(it.key());
    }
    // The other resource of a UID whose kept one is gone (deleted there, or here) takes its place.
    for (const SyncLeftOut &left : std::as_const(m_leftOut)) {
        if (left.reason != SyncLeftOutReason::SharedUid || queued.contains(left.href)
            || m_removedHrefs.contains(left.href) || (m_fullListing && !m_listedEtags.contains(left.href)))
            continue;
        const QString bound = boundHref(left.uid);
        if (bound.isEmpty() || m_removedHrefs.contains(bound)) {
            unknown.append(left.href);
            queued.insert(left.href);
        }
    }
    // A refused write says the server has another version, whatever the listing says.
    for (const QString &href : std::as_const(m_recheck)) {
        if (!queued.contains(href) && !m_removedHrefs.contains(href))
            changed.append(href);
    }
    m_recheck.clear();

    // New resources first: with more changes than one run takes, each run gets further. The
    // changed ones from where the last run stopped: a server that gives everything new ETags at
    // every listing does not keep the same ones coming first.
    std::sort(unknown.begin(), unknown.end());
    std::sort(changed.begin(), changed.end());
    std::rotate(changed.begin(), std::upper_bound(changed.begin(), changed.end(), m_cursor), changed.end());
    m_changedHrefs = QSet<QString>(changed.cbegin(), changed.cend());
    m_toFetch = unknown + changed;
    const qsizetype room = std::max(0, m_limits.maxItemsPerSync - m_fetchedCount);
    if (m_toFetch.size() > room) {
        m_toFetch.resize(room);
        m_report.rest = SyncRest::ItemCap;
    }
    m_fetchTotal = int(m_toFetch.size());
    m_fetchDone = 0;
    tell(SyncProgress::Phase::Receiving, 0, m_fetchTotal);
    stage(SyncStage::Fetching);
    fetchNext();
}

void SyncEngine::fetchNext()
{
    if (m_toFetch.isEmpty())
        return finishFetching();
    const auto armed = armRequest();
    if (!armed) {
        m_report.rest = SyncRest::TimeBudget;
        return finishFetching();
    }
    const QStringList batch = m_toFetch.mid(0, m_batchSize);
    // One resource may fill its whole allowance; a batch shares a larger answer and is split when
    // that overflows, so that the resource that does not fit ends up alone.
    const qint64 cap = (batch.size() == 1 ? 1 : 2) * m_limits.maxItemBytes + AnswerOverheadBytes;
    m_client->multiget(
        batch,
        [this, batch, budgetBound = *armed](const CalDavMultiget &r) {
            if (r.error == CalDavError::TooLarge && batch.size() > 1) {
                m_batchSize = std::max(1, int(batch.size() / 2));
                return fetchNext();
            }
            if (r.error == CalDavError::TooLarge) {
                const QString href = batch.first();
                m_toFetch.removeFirst();
                ++m_fetchedCount;
                const SyncLeftOut item { href, m_listedEtags.value(href), SyncLeftOutReason::TooLarge, {}, {},
                    m_limits.maxItemBytes };
                if (!m_journal.setSyncLeftOut(item))
                    return fail(CalDavError::None, storeFailure(m_store));
                m_leftOut.insert(href, item);
                tell(SyncProgress::Phase::Receiving, ++m_fetchDone, m_fetchTotal);
                return fetchNext();
            }
            if (r.error == CalDavError::TimedOut && budgetBound) {
                m_report.rest = SyncRest::TimeBudget;
                return finishFetching();
            }
            if (!r.ok())
                return fail(r.error, r.message);
            m_toFetch.remove(0, batch.size());
            m_fetchedCount += int(batch.size());
            for (const QString &href : batch) {
                if (m_changedHrefs.contains(href))
                    m_lastChangedFetched = href;
            }
            if (!applyBatch(r))
                return;
            m_fetchDone += int(batch.size());
            tell(SyncProgress::Phase::Receiving, m_fetchDone, m_fetchTotal);
            fetchNext();
        },
        cap);
}

// One event of a fetched batch that the sync takes up.
struct SyncEngine::FetchedEvent {
    QString href;
    QString etag;
    UidTask event;
    QString hash;
};

// What one fetched batch changes in the store, written in one transaction.
struct SyncEngine::BatchWrites {
    // markSynced calls.
    struct Mark {
        QString uid;
        qint64 revision;
        QString etag;
        QString hash;
    };
    std::vector<IncomingTask> remote;
    std::vector<IncomingTask> copies; // the local side of each conflict, as a new task
    QList<Mark> marks;
    QList<std::pair<QString, QString>> retagged; // UID, the new ETag of the same content
    QHash<QString, QString> hrefEntries; // UID -> href, empty to remove
    QList<SyncLeftOut> leftOut;
    QStringList forgotten; // hrefs no longer left alone
};

bool SyncEngine::applyBatch(const CalDavMultiget &batch)
{
    // Gone between the listing and the fetch: a deletion like any other, with the others at the end.
    for (const QString &href : batch.missing)
        m_removedHrefs.insert(href);

    BatchWrites writes;
    const QList<FetchedEvent> events = readBatch(batch, writes.leftOut);
    if (!settleFetched(events, writes)) {
        fail(CalDavError::None, storeFailure(m_store));
        return false;
    }
    QSet<QString> leftHrefs;
    for (const SyncLeftOut &item : std::as_const(writes.leftOut))
        leftHrefs.insert(item.href);
    for (const CalDavObject &o : batch.objects) {
        // Fetched again and taken, or left alone for another reason.
        if (m_leftOut.contains(o.href) && !leftHrefs.contains(o.href))
            writes.forgotten.append(o.href);
    }
    if (!writeFetched(writes))
        return false;

    m_report.received += int(writes.remote.size());
    for (auto it = writes.hrefEntries.cbegin(); it != writes.hrefEntries.cend(); ++it) {
        if (it.value().isEmpty())
            m_storedHrefs.remove(it.key());
        else
            m_storedHrefs.insert(it.key(), it.value());
    }
    for (const FetchedEvent &e : events) {
        m_known.insert(e.event.uid, { e.etag, e.hash });
        m_hrefUids.insert(e.href, e.event.uid);
    }
    for (const QString &href : std::as_const(writes.forgotten))
        m_leftOut.remove(href);
    for (const SyncLeftOut &item : std::as_const(writes.leftOut))
        m_leftOut.insert(item.href, item);
    return true;
}

QList<SyncEngine::FetchedEvent> SyncEngine::readBatch(const CalDavMultiget &batch, QList<SyncLeftOut> &leftOut)
{
    QList<FetchedEvent> events;
    // By href, not in the order the server answers: which of two resources with one UID is kept
    // must not depend on the server's mood.
    QList<const CalDavObject *> objects;
    for (const CalDavObject &o : batch.objects)
        objects.append(&o);
    std::stable_sort(objects.begin(), objects.end(), [](const auto *a, const auto *b) { return a->href < b->href; });
    for (const CalDavObject *object : std::as_const(objects)) {
        const CalDavObject &o = *object;
        if (o.data.size() > m_limits.maxItemBytes) {
            leftOut.append({ o.href, o.etag, SyncLeftOutReason::TooLarge, {}, {}, m_limits.maxItemBytes });
            continue;
        }
        IcalImport read = importCalendar(o.data);
        for (const IcalNote &n : std::as_const(read.skipped))
            m_report.unmapped.append(QCoreApplication::translate("velmora", "%1：%2").arg(n.name, n.reason));
        if (!read.readable) {
            m_report.unmapped.append(QCoreApplication::translate("velmora", "%1：%2").arg(o.href, read.errorString));
            continue;
        }
        for (UidTask &event : read.tasks) {
            if (event.uid.isEmpty())
                continue;
            const QString uid = event.uid;
            const QString hash = contentHash(uid, event.task);
            // Refused rather than cut: an edit of a cut copy would cut the server's too. What was
            // synced already (sent from here) is no news, whatever its length.
            if (taskChars(event.task) > m_limits.maxTaskChars && m_known.value(uid).contentHash != hash) {
                leftOut.append({ o.href, o.etag, SyncLeftOutReason::TooLong, uid, event.task.Tname.left(MaxShownName),
                    qint64(m_limits.maxTaskChars) });
                continue;
            }
            // One UID, one resource: the one the store syncs with already, or the first one here.
            // A resource the server moved the event to takes over when the old one is gone.
            const QString bound = boundHref(uid);
            const QString seenAt = m_seenUids.value(uid);
            if ((!seenAt.isEmpty() && seenAt != o.href)
                || (seenAt.isEmpty() && !bound.isEmpty() && bound != o.href && !m_removedHrefs.contains(bound))) {
                leftOut.append(
                    { o.href, o.etag, SyncLeftOutReason::SharedUid, uid, event.task.Tname.left(MaxShownName), 0 });
                continue;
            }
            if (!seenAt.isEmpty())
                continue; // the same event twice in one resource
            m_seenUids.insert(uid, o.href);
            events.append({ o.href, o.etag, std::move(event), hash });
        }
    }
    return events;
}

bool SyncEngine::settleFetched(const QList<FetchedEvent> &events, BatchWrites &writes)
{
    QStringList uids;
    for (const FetchedEvent &e : events)
        uids.append(e.event.uid);
    const auto pending = pendingByUid(uids);
    if (!pending)
        return false;
    const WallTime now = m_clock.now();
    for (const FetchedEvent &e : events) {
        const QString &uid = e.event.uid;
        if (e.href != m_client->hrefForUid(uid))
            writes.hrefEntries.insert(uid, e.href);
        else if (m_storedHrefs.contains(uid))
            writes.hrefEntries.insert(uid, QString());

        const auto local = pending->constFind(uid);
        LocalSide side;
        if (local != pending->cend())
            side.change = local->deleted || !local->task ? LocalChange::Deleted : LocalChange::Edited;
        if (side.change == LocalChange::Edited)
            side.contentHash = contentHash(uid, *local->task);
        switch (decideChanged(m_known.value(uid).contentHash, side, e.hash)) {
        case ChangedThere::NoteNewEtag:
            writes.retagged.append({ uid, e.etag });
            continue;
        case ChangedThere::MarkSynced:
            writes.marks.append({ uid, local->revision, e.etag, e.hash });
            continue;
        case ChangedThere::TakeRemoteKeepLocalCopy: {
            TaskRecord mine = *local->task;
            mine.Tname = QCoreApplication::translate("velmora", "%1 (冲突副本)").arg(mine.Tname);
            writes.copies.push_back({ QString(), mine, {}, {} });
            ++m_report.conflicts;
            break;
        }
        case ChangedThere::TakeRemote:
            break;
        }
        TaskRecord task = e.event.task;
        (void)settleIncoming(task, now);
        writes.remote.push_back({ uid, task, e.etag, e.hash });
    }
    return true;
}

std::optional<QHash<QString, SyncItem>> SyncEngine::pendingByUid(const QStringList &uids)
{
    const auto list = m_journal.pendingChangesOf(uids);
    if (!list)
        return std::nullopt;
    QHash<QString, SyncItem> pending;
    for (const SyncItem &item : *list)
        pending.insert(item.uid, item);
    return pending;
}

bool SyncEngine::writeFetched(const BatchWrites &w)
{
    bool ok = m_store.beginBatch();
    ok = ok && m_journal.applyChanges(w.remote, ChangeOrigin::Remote).has_value();
    ok = ok && m_journal.applyChanges(w.copies, ChangeOrigin::User).has_value();
    for (const BatchWrites::Mark &m : w.marks)
        ok = ok && m_journal.markSynced(m.uid, m.revision, m.etag, m.hash);
    for (const auto &[uid, etag] : w.retagged)
        ok = ok && m_journal.noteServerEtag(uid, etag);
    for (auto it = w.hrefEntries.cbegin(); it != w.hrefEntries.cend(); ++it)
        ok = ok && m_journal.setSyncState(hrefKey(it.key()), it.value());
    for (const SyncLeftOut &item : w.leftOut)
        ok = ok && m_journal.setSyncLeftOut(item);
    for (const QString &href : w.forgotten)
        ok = ok && m_journal.forgetSyncLeftOut(href);
    return commitReceived(ok);
}

bool SyncEngine::commitReceived(bool ok)
{
    if (ok && m_store.commitBatch())
        return true;
    const QString reason = m_store.errorString();
    m_store.rollbackBatch();
    fail(CalDavError::None,
        QCoreApplication::translate("velmora", "任务数据库无法写入，服务器上的更改没有接收：%1").arg(reason));
    return false;
}

void SyncEngine::finishFetching()
{
    std::vector<IncomingTask> remote;
    // markSynced calls: UID, revision.
    QList<std::pair<QString, qint64>> marks;
    QHash<QString, QString> hrefEntries;
    QStringList removedUids;
    QSet<QString> removedUidSet;
    for (const QString &href : std::as_const(m_removedHrefs)) {
        const QString uid = m_hrefUids.value(href);
        if (uid.isEmpty() || m_seenUids.contains(uid) || m_known.value(uid).etag.isEmpty()
            || removedUidSet.contains(uid))
            continue;
        removedUidSet.insert(uid);
        removedUids.append(uid);
    }
    const auto pending = pendingByUid(removedUids);
    if (!pending)
        return fail(CalDavError::None, storeFailure(m_store));
    for (const QString &uid : std::as_const(removedUids)) {
        if (m_storedHrefs.contains(uid))
            hrefEntries.insert(uid, QString());
        const auto local = pending->constFind(uid);
        const LocalChange change = local == pending->cend() ? LocalChange::None
            : local->deleted                                ? LocalChange::Deleted
                                                            : LocalChange::Edited;
        switch (decideGone(change)) {
        case GoneThere::DeleteLocal:
            remote.push_back({ uid, std::nullopt, {}, {} });
            break;
        case GoneThere::ForgetDeletion:
            marks.append({ uid, local->revision });
            break;
        case GoneThere::SendLocalAsNew:
            marks.append({ uid, 0 }); // synced at no revision: the edit stays pending, with no ETag
            break;
        }
    }
    QStringList forgotten;
    // What is gone from the server, or no longer listed by a listing of everything, needs no note.
    for (auto it = m_leftOut.cbegin(); it != m_leftOut.cend(); ++it) {
        if (m_removedHrefs.contains(it.key()) || (m_fullListing && !m_listedEtags.contains(it.key())))
            forgotten.append(it.key());
    }
    if (!writeGone(remote, marks, hrefEntries, forgotten))
        return;
    m_report.received += int(remote.size());
    for (auto it = hrefEntries.cbegin(); it != hrefEntries.cend(); ++it)
        m_storedHrefs.remove(it.key());
    for (const QString &href : std::as_const(forgotten))
        m_leftOut.remove(href);
    m_toFetch.clear();
    if (m_report.rest == SyncRest::TimeBudget)
        return finish();
    stage(SyncStage::Uploading);
    uploadPending();
}

bool SyncEngine::writeGone(const std::vector<IncomingTask> &remote, const QList<std::pair<QString, qint64>> &marks,
    const QHash<QString, QString> &hrefEntries, const QStringList &forgotten)
{
    // Everything listed was applied: the next run starts from the new token. Otherwise from the
    // old one, which lists the rest again.
    const bool whole = m_report.rest == SyncRest::None && m_toFetch.isEmpty();
    bool ok = m_store.beginBatch();
    ok = ok && m_journal.applyChanges(remote, ChangeOrigin::Remote).has_value();
    for (const auto &[uid, revision] : marks)
        ok = ok && m_journal.markSynced(uid, revision, QString());
    for (auto it = hrefEntries.cbegin(); it != hrefEntries.cend(); ++it)
        ok = ok && m_journal.setSyncState(hrefKey(it.key()), it.value());
    for (const QString &href : forgotten)
        ok = ok && m_journal.forgetSyncLeftOut(href);
    if (whole) {
        ok = ok && m_journal.setSyncState(TokenKey.toString(), m_token);
        ok = ok && m_journal.setSyncState(CursorKey.toString(), QString());
    } else if (!m_lastChangedFetched.isEmpty()) {
        // The next run goes on after the last changed resource fetched.
        ok = ok && m_journal.setSyncState(CursorKey.toString(), m_lastChangedFetched);
    }
    return commitReceived(ok);
}

void SyncEngine::uploadPending()
{
    const auto pendingList = m_journal.pendingChanges();
    if (!pendingList)
        return fail(CalDavError::None, storeFailure(m_store));
    m_uploads = *pendingList;
    const size_t room = size_t(std::max(0, m_limits.maxItemsPerSync - m_sentCount));
    if (m_uploads.size() > room) {
        m_uploads.resize(room);
        m_report.rest = SyncRest::ItemCap;
    }
    m_nextUpload = 0;
    m_inFlight = 0;
    tell(SyncProgress::Phase::Sending, 0, int(m_uploads.size()));
    uploadNext();
}

void SyncEngine::uploadNext()
{
    while (!m_failure && m_report.rest != SyncRest::TimeBudget && m_inFlight < MaxInFlight
        && m_nextUpload < m_uploads.size()) {
        const auto armed = armRequest();
        if (!armed) {
            m_report.rest = SyncRest::TimeBudget;
            break;
        }
        const SyncItem item = m_uploads[m_nextUpload++];
        const QString href = hrefFor(item.uid);
        if (item.deleted || !item.task) {
            if (item.etag.isEmpty()) {
                // Never on the server: nothing to delete there.
                if (!m_journal.markSynced(item.uid, item.revision, QString()))
                    m_failure = CalDavResult { CalDavError::None, 0, storeFailure(m_store) };
                continue;
            }
            ++m_inFlight;
            ++m_sentCount;
            m_client->remove(href, item.etag, [this, item, href, budgetBound = *armed](const CalDavResult &r) {
                uploadDone(item, href, r, QString(), QString(), budgetBound);
            });
            continue;
        }
        IcalExportOptions options;
        options.stamp = m_clock.now();
        const IcalExport event = exportCalendar({ { item.uid, *item.task } }, options);
        if (!event.skipped.isEmpty()) {
            for (const IcalNote &n : event.skipped)
                m_report.unmapped.append(QCoreApplication::translate("velmora", "%1：%2").arg(n.name, n.reason));
            continue; // too damaged to describe: stays pending, and stays here
        }
        ++m_inFlight;
        ++m_sentCount;
        const CalDavWrite condition = item.etag.isEmpty() ? CalDavWrite::create() : CalDavWrite::replace(item.etag);
        m_client->put(href, event.data, condition,
            [this, item, href, hash = contentHash(item.uid, *item.task), budgetBound = *armed](
                const CalDavPutResult &r) { uploadDone(item, href, r, r.etag, hash, budgetBound); });
    }
    if (m_inFlight > 0)
        return;
    if (m_failure)
        return fail(m_failure->error, m_failure->message);
    if (m_again && m_pass < MaxPasses && m_report.rest != SyncRest::TimeBudget)
        return begin();
    finish();
}

void SyncEngine::uploadDone(const SyncItem &item, const QString &href, const CalDavResult &result, const QString &etag,
    const QString &contentHash, bool budgetBound)
{
    --m_inFlight;
    const bool deletion = item.deleted || !item.task;
    if (result.ok() || (deletion && result.error == CalDavError::NotFound)) {
        bool ok = m_journal.markSynced(item.uid, item.revision, deletion ? QString() : etag, contentHash);
        if (deletion && m_storedHrefs.contains(item.uid))
            ok = ok && m_journal.setSyncState(hrefKey(item.uid), QString());
        if (!ok && !m_failure)
            m_failure = CalDavResult { CalDavError::None, 0, storeFailure(m_store) };
        if (deletion)
            m_storedHrefs.remove(item.uid);
        else
            m_hrefUids.insert(href, item.uid);
        ++m_report.uploaded;
    } else if (result.error == CalDavError::PreconditionFailed || result.error == CalDavError::NotFound) {
        // Another version there: the next pass fetches it, whatever its listing says, and settles it.
        m_again = true;
        m_recheck.insert(href);
    } else if (result.error == CalDavError::TimedOut && budgetBound) {
        m_report.rest = SyncRest::TimeBudget;
    } else if (!m_failure) {
        m_failure = result;
    }
    tell(SyncProgress::Phase::Sending, int(m_nextUpload) - m_inFlight, int(m_uploads.size()));
    uploadNext();
}

void SyncEngine::fail(CalDavError error, const QString &message)
{
    m_failed = true;
    m_report.error = error;
    m_report.message = message;
    finish();
}

QList<SyncLeftOutNote> SyncEngine::leftOutNotes()
{
    QList<SyncLeftOutNote> notes;
    const auto items = m_journal.syncLeftOut();
    for (const SyncLeftOut &item : items.value_or(std::vector<SyncLeftOut> {})) {
        SyncLeftOutNote note { item.reason, item.href, {}, item.name, item.limit };
        if (item.reason == SyncLeftOutReason::SharedUid && m_client)
            note.keptHref = boundHref(item.uid);
        notes.append(note);
    }
    std::sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) { return a.href < b.href; });
    return notes;
}

void SyncEngine::finish()
{
    m_report.ok = !m_failed;
    m_report.finishedAt = m_clock.now();
    if (m_report.ok)
        m_report.leftOut = leftOutNotes();
    m_running = false;
    // Dropped from the event loop: this may run inside one of the client's callbacks.
    if (m_client)
        m_client.release()->deleteLater();
    const SyncReport report = m_report;
    Q_EMIT finished(report);
    if (m_queued && !m_running)
        start();
}

} // namespace velmora
