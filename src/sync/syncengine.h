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

// How one sync ended.
struct SyncReport {
    bool ok = false;
    // The server's failure; None on success, and None with ok false when the store failed.
    CalDavError error = CalDavError::None;
    QString message; // for the user, when it failed
    int uploaded = 0; // tasks and deletions sent
    int received = 0; // tasks and deletions taken from the server
    int conflicts = 0; // tasks changed on both sides: the local version kept as a copy
    QStringList unmapped; // the server's events that could not become tasks, each with its reason
    WallTime finishedAt;

    // "同步完成：上传 N，接收 M，冲突 K。" or the failure's message.
    [[nodiscard]] QString summaryText() const;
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
// longer knows it; fetch what differs from the ETags the store keeps; apply the server's changes
// in one transaction, with the new token; then send the user's pending edits and deletions, each
// under If-Match (or If-None-Match: * for a task never sent), and mark each one synced as its
// answer comes.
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
    // Tests: called as a run reaches each stage.
    void setStageHook(std::function<void(SyncStage)> hook) { m_stageHook = std::move(hook); }

    [[nodiscard]] bool isRunning() const { return m_running; }
    void start();

Q_SIGNALS:
    void finished(const velmora::SyncReport &report);

private:
    struct Fetched {
        QString href;
        QString etag;
        QByteArray data;
    };

    void begin();
    void list();
    void listPage(const QString &token, bool full);
    void listEtagsInstead();
    void listed();
    void fetchNext();
    void applyFetched();
    void uploadPending();
    void uploadNext();
    void uploadDone(const SyncItem &item, const QString &href, const CalDavResult &result, const QString &etag);
    void fail(CalDavError error, const QString &message);
    void finish();
    void stage(SyncStage s);
    [[nodiscard]] QString hrefFor(const QString &uid) const;

    TaskStore &m_store;
    const Clock &m_clock;
    QUrl m_collection;
    QString m_user;
    QString m_password;
    std::chrono::milliseconds m_timeout = CalDavClient::DefaultTimeout;
    std::function<void(SyncStage)> m_stageHook;

    bool m_running = false;
    bool m_queued = false;
    std::unique_ptr<CalDavClient> m_client;
    // The run's state.
    int m_pass = 0;
    bool m_failed = false;
    bool m_again = false; // a write met a newer version: one more pass
    SyncReport m_report;
    QString m_token; // the token the listing ended with; empty after an ETag listing
    bool m_fullListing = false;
    QHash<QString, QString> m_listedEtags; // href -> ETag, changed or (full listing) all
    QStringList m_removedHrefs;
    QHash<QString, QString> m_knownEtags; // UID -> ETag in the store
    QHash<QString, QString> m_hrefUids; // href -> UID of every known item
    QHash<QString, QString> m_storedHrefs; // UID -> href for resources not named by their UID
    QStringList m_toFetch;
    QList<Fetched> m_fetched;
    std::vector<SyncItem> m_uploads;
    size_t m_nextUpload = 0;
    int m_inFlight = 0;
    std::optional<CalDavResult> m_failure;
};

} // namespace velmora
