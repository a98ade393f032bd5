#pragma once

#include "platform/wallclock.h"
#include "store/taskstore.h"
#include "sync/caldavclient.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class Clock;

// What one sync takes at most. A server may send anything: one item, the number of items and the
// time a sync takes are bounded, and what is left over waits for the next sync.
struct SyncLimits {
    // One resource as the server sends it; a larger one is left out (its download stops there).
    qint64 maxItemBytes = 4 * 1024 * 1024;
    // The characters of a task's texts together; an event with more is left out.
    qsizetype maxTaskChars = 64 * 1024;
    // Resources fetched, and edits sent, in one sync.
    int maxItemsPerSync = 5000;
    // A whole sync, measured with the program's clock; when it is spent the sync stops cleanly.
    std::chrono::milliseconds timeBudget { 5 * 60 * 1000 };
    // Resources asked for in one request; fewer after an answer that was too large.
    int fetchBatch = 100;
};

// Where a running sync is.
struct SyncProgress {
    enum class Phase {
        Listing, // asking the server what changed
        Receiving, // fetching and applying the server's changes
        Sending, // sending the user's edits
    };
    Phase phase = Phase::Listing;
    int done = 0;
    int total = 0;
};

// "正在同步：接收 1200/5000" and the like.
[[nodiscard]] QString syncProgressText(const SyncProgress &progress);

// A resource of the server the sync leaves alone, as the report tells it.
struct SyncLeftOutNote {
    SyncLeftOutReason reason = SyncLeftOutReason::TooLarge;
    QString href;
    QString keptHref; // SharedUid: the resource synced instead
    QString name; // the task's name when it was read
    qint64 limit = 0; // the limit it passed: bytes or characters

    [[nodiscard]] QString text() const;
};

// Why a sync that went well left something for the next one.
enum class SyncRest {
    None,
    ItemCap, // more changes than one sync takes
    TimeBudget, // the sync's time was spent
};

// How many resources left alone a window's summary names; the rest are counted.
inline constexpr int MaxShownSyncNotes = 3;

// How one sync ended.
struct SyncReport {
    bool ok = false;
    // The server's failure; None on success, and None with ok false when the store failed.
    CalDavError error = CalDavError::None;
    QString message; // for the user, when it failed
    int uploaded = 0; // tasks and deletions sent
    int received = 0; // tasks and deletions taken from the server
    int conflicts = 0; // tasks changed on both sides: the local version kept as a copy
    SyncRest rest = SyncRest::None;
    SyncLimits limits; // the limits the sync ran under
    QStringList unmapped; // the server's events that could not become tasks, each with its reason
    QList<SyncLeftOutNote> leftOut; // every resource the sync leaves alone, from earlier runs too
    WallTime finishedAt;

    // "同步完成：上传 N，接收 M，冲突 K。", what waits for the next sync and up to `maxNotes` of
    // the resources left alone (all when negative), a line each; or the failure's message.
    [[nodiscard]] QString summaryText(int maxNotes = -1) const;
};

// The points a sync passes, told to a test that wants to break the connection there.
enum class SyncStage {
    Fetching, // the changes are listed; their contents are fetched next
    Uploading, // the server's changes are in the store; the local ones go out next
};

// Two-way sync of the task store with one CalDAV calendar collection.
//
// One run: make sure the calendar exists; list what changed on the server since the stored sync
// token (RFC 6578), or every resource with its ETag when there is no token or the server no
// longer knows it; fetch what differs from the ETags the store keeps, a batch at a time, and
// apply each batch in a transaction of its own; then, in one more, the deletions and the new
// token; then send the user's pending edits and deletions, each under If-Match (or
// If-None-Match: * for a task never sent), and mark each one synced as its answer comes.
//
// A server may lie: ETags are not trusted to say that content changed. The store keeps a hash of
// each item's content as last synced; a new ETag on the same content only replaces the ETag, and
// an edit made here still goes out, against it. One UID on two resources: the one the store already
// syncs with, or else the first fetched, is kept; the other is left alone and reported. What passes
// the limits (SyncLimits) is left alone and reported, or waits for the next run; a run stopped by
// the item cap or its time keeps the token it started from, so the next one lists the rest again.
//
// Nothing is lost either way:
// - both sides changed a task: the server's version keeps the UID, the local one becomes a new
//   task "<name> (冲突副本)", sent as new;
// - the server deleted a task the user edited since: the task stays and is sent again as new;
// - the user deleted a task the server changed since: the server's version comes back;
// - a write refused with 412 (the server changed it after the listing): another run follows
//   at once and settles it as above.
// A failure before the transaction leaves the store as it was; one after it leaves the applied
// changes, and the edits not yet answered stay pending for the next run.
//
// Everything runs on the caller's thread through the event loop; only the transaction blocks,
// briefly. One run at a time: a start() during a run asks for one more run after it.
class SyncEngine : public QObject {
    Q_OBJECT

public:
    SyncEngine(TaskStore &store, const Clock &clock, QObject *parent = nullptr);
    ~SyncEngine() override;

    // The collection and its account; an empty URL switches syncing off. Takes effect at the
    // next run.
    void setAccount(const QUrl &collection, const QString &user, const QString &password);
    [[nodiscard]] bool configured() const { return !m_collection.isEmpty(); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setLimits(const SyncLimits &limits) { m_limits = limits; }
    [[nodiscard]] const SyncLimits &limits() const { return m_limits; }
    // Tests: called as a run reaches each stage.
    void setStageHook(std::function<void(SyncStage)> hook) { m_stageHook = std::move(hook); }

    [[nodiscard]] bool isRunning() const { return m_running; }
    void start();

Q_SIGNALS:
    void progress(const velmora::SyncProgress &progress);
    void finished(const velmora::SyncReport &report);

private:
    void begin();
    void listPage(const QString &token, bool full);
    void listEtagsInstead();
    void listed();
    void fetchNext();
    struct FetchedEvent;
    struct BatchWrites;
    [[nodiscard]] bool applyBatch(const CalDavMultiget &batch);
    // The batch's events that the sync takes up; what it leaves alone goes to `leftOut`.
    [[nodiscard]] QList<FetchedEvent> readBatch(const CalDavMultiget &batch, QList<SyncLeftOut> &leftOut);
    // What the conflict rules make of each event; false when the store cannot be read.
    [[nodiscard]] bool settleFetched(const QList<FetchedEvent> &events, BatchWrites &writes);
    [[nodiscard]] std::optional<QHash<QString, SyncItem>> pendingByUid(const QStringList &uids);
    [[nodiscard]] bool writeFetched(const BatchWrites &writes);
    // Commits the open batch when `ok`; otherwise, or when the commit fails, rolls it back and fails the run.
    [[nodiscard]] bool commitReceived(bool ok);
    void finishFetching();
    [[nodiscard]] bool writeGone(const std::vector<IncomingTask> &remote,
        const QList<std::pair<QString, qint64>> &marks, const QHash<QString, QString> &hrefEntries,
        const QStringList &forgotten);
    void uploadPending();
    void uploadNext();
    void uploadDone(const SyncItem &item, const QString &href, const CalDavResult &result, const QString &etag,
        const QString &contentHash, bool budgetBound);
    void fail(CalDavError error, const QString &message);
    // A failed request: the end of the sync, or of its time.
    void requestFailed(const CalDavResult &result, bool budgetBound);
    void outOfTime();
    void finish();
    void stage(SyncStage s);
    void tell(SyncProgress::Phase phase, int done, int total);
    // Sets the time limit of the next request: its own, or what is left of the run's time when
    // that is less (true). Nothing when the run's time is spent.
    [[nodiscard]] std::optional<bool> armRequest();
    [[nodiscard]] QString hrefFor(const QString &uid) const;
    // The resource the store syncs the UID with; empty when none.
    [[nodiscard]] QString boundHref(const QString &uid) const;
    [[nodiscard]] QList<SyncLeftOutNote> leftOutNotes();

    TaskStore &m_store;
    SyncJournal &m_journal;
    const Clock &m_clock;
    QUrl m_collection;
    QString m_user;
    QString m_password;
    std::chrono::milliseconds m_timeout = CalDavClient::DefaultTimeout;
    SyncLimits m_limits;
    std::function<void(SyncStage)> m_stageHook;

    bool m_running = false;
    bool m_queued = false;
    std::unique_ptr<CalDavClient> m_client;
    // The run's state.
    int m_pass = 0;
    bool m_failed = false;
    bool m_again = false; // a write met a newer version: one more pass
    SyncReport m_report;
    qint64 m_startedMs = 0; // the clock's monotonic reading at the start
    int m_fetchedCount = 0; // resources fetched in this run, every pass
    int m_sentCount = 0; // edits sent in this run
    int m_batchSize = 0;
    QString m_token; // the token the listing ended with; empty after an ETag listing
    bool m_fullListing = false;
    QHash<QString, QString> m_listedEtags; // href -> ETag, changed or (full listing) all
    QSet<QString> m_removedHrefs;
    QHash<QString, SyncedVersion> m_known; // UID -> what the store has of the server's version
    QHash<QString, QString> m_hrefUids; // href -> UID of every known item
    QHash<QString, QString> m_storedHrefs; // UID -> href for resources not named by their UID
    QHash<QString, SyncLeftOut> m_leftOut; // href -> the resource left alone
    QHash<QString, QString> m_seenUids; // UID -> the href it came from in this pass
    QSet<QString> m_recheck; // hrefs whose write was refused: fetched in the next pass in any case
    QString m_cursor; // where the last run stopped among the changed resources it knew
    QSet<QString> m_changedHrefs; // queued in this pass as changed since the store's version
    QString m_lastChangedFetched;
    QStringList m_toFetch;
    int m_fetchTotal = 0;
    int m_fetchDone = 0;
    std::vector<SyncItem> m_uploads;
    size_t m_nextUpload = 0;
    int m_inFlight = 0;
    std::optional<CalDavResult> m_failure;
};

} // namespace velmora
