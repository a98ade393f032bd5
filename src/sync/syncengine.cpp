#include "sync/syncengine.h"

#include "edit/tasksave.h"
#include "platform/clock.h"
#include "sync/taskical.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace velmora {

namespace {

// The sync's own values in the store.
constexpr QStringView CollectionKey = u"collection";
constexpr QStringView TokenKey = u"token";
constexpr QStringView HrefKeyPrefix = u"href:";
// The calendar's name when the sync has to make it.
constexpr QStringView CalendarName = u"Velmora";
// Hrefs per multiget, and writes on the way at once.
constexpr qsizetype FetchBatch = 100;
constexpr int MaxInFlight = 4;
// A 412 asks for one more pass; a server that keeps changing under us does not get more.
constexpr int MaxPasses = 3;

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

QString storeFailure(TaskStore &store)
{
    return QCoreApplication::translate("velmora", "任务数据库无法读写：%1").arg(store.errorString());
}

} // namespace

QString SyncReport::summaryText() const
{
    if (!ok)
        return QCoreApplication::translate("velmora", "同步失败：%1").arg(message);
    return QCoreApplication::translate("velmora", "同步完成：上传 %1，接收 %2，冲突 %3。")
        .arg(uploaded)
        .arg(received)
        .arg(conflicts);
}

SyncEngine::SyncEngine(TaskStore &store, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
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
    m_failed = false;
    m_pass = 0;
    m_client = std::make_unique<CalDavClient>(m_collection, m_user, m_password);
    m_client->setTimeout(m_timeout);
    m_client->ensureCalendar(CalendarName.toString(), [this](const CalDavResult &r) {
        if (!r.ok())
            return fail(r.error, r.message);
        begin();
    });
}

void SyncEngine::stage(SyncStage s)
{
    if (m_stageHook)
        m_stageHook(s);
}

QString SyncEngine::hrefFor(const QString &uid) const
{
    return m_storedHrefs.value(uid, m_client->hrefForUid(uid));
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
    m_fetched.clear();

    auto state = m_store.syncState();
    if (!state)
        return fail(CalDavError::None, storeFailure(m_store));
    // What the store knows of another collection says nothing about this one: start afresh, every
    // task sent as new (a server that has it already answers with the same content, see below).
    const QString collection = m_client->collection().toString();
    if (state->value(CollectionKey.toString()) != collection) {
        if (!m_store.restartSync() || !m_store.setSyncState(CollectionKey.toString(), collection))
            return fail(CalDavError::None, storeFailure(m_store));
        state = QHash<QString, QString> {};
    }
    const auto etags = m_store.syncedEtags();
    if (!etags)
        return fail(CalDavError::None, storeFailure(m_store));
    m_knownEtags = *etags;
    m_storedHrefs.clear();
    for (auto it = state->cbegin(); it != state->cend(); ++it) {
        if (it.key().startsWith(HrefKeyPrefix))
            m_storedHrefs.insert(it.key().mid(HrefKeyPrefix.size()), it.value());
    }
    m_hrefUids.clear();
    for (auto it = m_knownEtags.cbegin(); it != m_knownEtags.cend(); ++it)
        m_hrefUids.insert(hrefFor(it.key()), it.key());

    const QString token = state->value(TokenKey.toString());
    m_fullListing = token.isEmpty();
    listPage(token, m_fullListing);
}

void SyncEngine::listPage(const QString &token, bool full)
{
    m_client->syncCollection(token, [this, full](const CalDavSyncResult &r) {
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
            return fail(r.error, r.message);
        }
        for (const CalDavEtag &e : r.changed)
            m_listedEtags.insert(e.href, e.etag);
        for (const QString &href : r.removed) {
            m_listedEtags.remove(href);
            m_removedHrefs.append(href);
        }
        m_token = r.token;
        if (r.truncated && !r.token.isEmpty())
            return listPage(r.token, full);
        listed();
    });
}

void SyncEngine::listEtagsInstead()
{
    m_client->listEtags([this](const CalDavEtagList &r) {
        if (!r.ok())
            return fail(r.error, r.message);
        m_token.clear();
        m_listedEtags.clear();
        for (const CalDavEtag &e : r.resources)
            m_listedEtags.insert(e.href, e.etag);
        listed();
    });
}

void SyncEngine::listed()
{
    m_toFetch.clear();
    for (auto it = m_listedEtags.cbegin(); it != m_listedEtags.cend(); ++it) {
        const QString uid = m_hrefUids.value(it.key());
        // Our own writes come back listed with the ETag the store has already.
        if (uid.isEmpty() || m_knownEtags.value(uid) != it.value())
            m_toFetch.append(it.key());
    }
    if (m_fullListing) {
        // Whatever the store had from the server and the listing lacks was deleted there.
        m_removedHrefs.clear();
        for (auto it = m_hrefUids.cbegin(); it != m_hrefUids.cend(); ++it) {
            if (!m_knownEtags.value(it.value()).isEmpty() && !m_listedEtags.contains(it.key()))
                m_removedHrefs.append(it.key());
        }
    }
    stage(SyncStage::Fetching);
    fetchNext();
}

void SyncEngine::fetchNext()
{
    if (m_toFetch.isEmpty())
        return applyFetched();
    const QStringList batch = m_toFetch.mid(0, FetchBatch);
    m_toFetch.remove(0, batch.size());
    m_client->multiget(batch, [this](const CalDavMultiget &r) {
        if (!r.ok())
            return fail(r.error, r.message);
        for (const CalDavObject &o : r.objects)
            m_fetched.append({ o.href, o.etag, o.data });
        // Gone between the listing and the fetch: a deletion like any other.
        m_removedHrefs.append(r.missing);
        fetchNext();
    });
}

void SyncEngine::applyFetched()
{
    const auto pendingList = m_store.pendingChanges();
    if (!pendingList)
        return fail(CalDavError::None, storeFailure(m_store));
    QHash<QString, SyncItem> pending;
    for (const SyncItem &item : *pendingList)
        pending.insert(item.uid, item);

    const WallTime now = m_clock.now();
    std::vector<IncomingTask> remote;
    std::vector<IncomingTask> copies;
    // markSynced calls: UID, revision, ETag.
    struct Mark {
        QString uid;
        qint64 revision;
        QString etag;
    };
    QList<Mark> marks;
    QHash<QString, QString> hrefEntries; // UID -> href, empty to remove
    QSet<QString> seen;

    for (const Fetched &f : std::as_const(m_fetched)) {
        IcalImport read = importCalendar(f.data);
        for (const IcalNote &n : std::as_const(read.skipped))
            m_report.unmapped.append(QCoreApplication::translate("velmora", "%1：%2").arg(n.name, n.reason));
        if (!read.readable) {
            m_report.unmapped.append(QCoreApplication::translate("velmora", "%1：%2").arg(f.href, read.errorString));
            continue;
        }
        for (UidTask &event : read.tasks) {
            if (event.uid.isEmpty() || seen.contains(event.uid))
                continue;
            seen.insert(event.uid);
            if (f.href != m_client->hrefForUid(event.uid))
                hrefEntries.insert(event.uid, f.href);
            else if (m_storedHrefs.contains(event.uid))
                hrefEntries.insert(event.uid, QString());

            const auto local = pending.constFind(event.uid);
            if (local != pending.cend() && !local->deleted && local->task) {
                TaskRecord mine = *local->task;
                if (eventText(event.uid, mine) == eventText(event.uid, event.task)) {
                    // The same content on both sides (the first sync with a server that has it).
                    marks.append({ event.uid, local->revision, f.etag });
                    continue;
                }
                mine.Tname = QCoreApplication::translate("velmora", "%1 (冲突副本)").arg(mine.Tname);
                copies.push_back({ QString(), mine, {} });
                ++m_report.conflicts;
            }
            // A local deletion of a task the server changed since: the server's version comes back.

            // Due at its next occurrence from now, as a task saved in the editor: a received task
            // never rings at once for a time long past; a schedule that is over comes in finished.
            const FirstDue due = firstDueTime(event.task, now);
            event.task.TNextDotime = dateTimeText(due.kind == FirstDue::Kind::At ? due.time : now);
            if (due.kind != FirstDue::Kind::At)
                event.task.Tspace = 0;
            if (event.task.Taddtime.isEmpty())
                event.task.Taddtime = dateTimeText(now);
            remote.push_back({ event.uid, event.task, f.etag });
        }
    }

    for (const QString &href : std::as_const(m_removedHrefs)) {
        const QString uid = m_hrefUids.value(href);
        if (uid.isEmpty() || seen.contains(uid) || m_knownEtags.value(uid).isEmpty())
            continue;
        seen.insert(uid);
        if (m_storedHrefs.contains(uid))
            hrefEntries.insert(uid, QString());
        const auto local = pending.constFind(uid);
        if (local == pending.cend()) {
            remote.push_back({ uid, std::nullopt, {} });
        } else if (local->deleted) {
            marks.append({ uid, local->revision, QString() }); // deleted on both sides
        } else {
            // Deleted there, edited here: the edit is kept and goes out as a new resource.
            marks.append({ uid, 0, QString() });
        }
    }

    const int received = int(remote.size());
    bool ok = m_store.beginBatch();
    ok = ok && m_store.applyChanges(remote, ChangeOrigin::Remote).has_value();
    ok = ok && m_store.applyChanges(copies, ChangeOrigin::User).has_value();
    for (const Mark &m : std::as_const(marks))
        ok = ok && m_store.markSynced(m.uid, m.revision, m.etag);
    for (auto it = hrefEntries.cbegin(); it != hrefEntries.cend(); ++it)
        ok = ok && m_store.setSyncState(hrefKey(it.key()), it.value());
    ok = ok && m_store.setSyncState(TokenKey.toString(), m_token);
    if (!ok || !m_store.commitBatch()) {
        const QString reason = m_store.errorString();
        m_store.rollbackBatch();
        return fail(CalDavError::None,
            QCoreApplication::translate("velmora", "任务数据库无法写入，服务器上的更改没有接收：%1").arg(reason));
    }
    m_report.received += received;
    for (auto it = hrefEntries.cbegin(); it != hrefEntries.cend(); ++it) {
        if (it.value().isEmpty())
            m_storedHrefs.remove(it.key());
        else
            m_storedHrefs.insert(it.key(), it.value());
    }
    stage(SyncStage::Uploading);
    uploadPending();
}

void SyncEngine::uploadPending()
{
    const auto pendingList = m_store.pendingChanges();
    if (!pendingList)
        return fail(CalDavError::None, storeFailure(m_store));
    m_uploads = *pendingList;
    m_nextUpload = 0;
    m_inFlight = 0;
    uploadNext();
}

void SyncEngine::uploadNext()
{
    while (!m_failure && m_inFlight < MaxInFlight && m_nextUpload < m_uploads.size()) {
        const SyncItem item = m_uploads[m_nextUpload++];
        const QString href = hrefFor(item.uid);
        if (item.deleted || !item.task) {
            if (item.etag.isEmpty()) {
                // Never on the server: nothing to delete there.
                if (!m_store.markSynced(item.uid, item.revision, QString()))
                    m_failure = CalDavResult { CalDavError::None, 0, storeFailure(m_store) };
                continue;
            }
            ++m_inFlight;
            m_client->remove(
                href, item.etag, [this, item, href](const CalDavResult &r) { uploadDone(item, href, r, QString()); });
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
        const CalDavWrite condition = item.etag.isEmpty() ? CalDavWrite::create() : CalDavWrite::replace(item.etag);
        m_client->put(href, event.data, condition,
            [this, item, href](const CalDavPutResult &r) { uploadDone(item, href, r, r.etag); });
    }
    if (m_inFlight > 0)
        return;
    if (m_failure)
        return fail(m_failure->error, m_failure->message);
    if (m_again && m_pass < MaxPasses)
        return begin();
    finish();
}

void SyncEngine::uploadDone(const SyncItem &item, const QString &href, const CalDavResult &result, const QString &etag)
{
    --m_inFlight;
    const bool deletion = item.deleted || !item.task;
    if (result.ok() || (deletion && result.error == CalDavError::NotFound)) {
        bool ok = m_store.markSynced(item.uid, item.revision, deletion ? QString() : etag);
        if (deletion && m_storedHrefs.contains(item.uid))
            ok = ok && m_store.setSyncState(hrefKey(item.uid), QString());
        if (!ok && !m_failure)
            m_failure = CalDavResult { CalDavError::None, 0, storeFailure(m_store) };
        if (deletion)
            m_storedHrefs.remove(item.uid);
        else
            m_hrefUids.insert(href, item.uid);
        ++m_report.uploaded;
    } else if (result.error == CalDavError::PreconditionFailed || result.error == CalDavError::NotFound) {
        // Changed or deleted there since the listing: the next pass sees how and settles it.
        m_again = true;
    } else if (!m_failure) {
        m_failure = result;
    }
    uploadNext();
}

void SyncEngine::fail(CalDavError error, const QString &message)
{
    m_failed = true;
    m_report.error = error;
    m_report.message = message;
    finish();
}

void SyncEngine::finish()
{
    m_report.ok = !m_failed;
    m_report.finishedAt = m_clock.now();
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
