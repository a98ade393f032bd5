#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmora {

// How a CalDAV request ended.
enum class CalDavError {
    None,
    Unreachable, // no connection, or the connection lost
    TimedOut, // the answer did not come whole within the time limit
    AuthRefused, // 401 or 403
    NotFound, // 404
    PreconditionFailed, // 412: the resource changed since its ETag was read, or exists already
    TokenInvalid, // the server no longer knows the sync token: list the ETags instead
    ServerError, // any other error status
    BadResponse, // an answer that is not the expected XML
    TooLarge, // an answer larger than the cap: the download stopped there
    Refused, // not sent or not followed: an address outside the collection, a redirect to
             // another server, a password over plain http to another machine
};

struct CalDavResult {
    CalDavError error = CalDavError::None;
    int httpStatus = 0; // 0 when no answer came
    QString message; // for the user; empty on success

    [[nodiscard]] bool ok() const { return error == CalDavError::None; }
};

// A resource in the collection. href is its absolute path on the server, percent-encoded as
// it goes on the wire; it is what every call below takes back. ETags keep their quotes.
struct CalDavEtag {
    QString href;
    QString etag;
};

struct CalDavObject {
    QString href;
    QString etag;
    QByteArray data; // the iCalendar text
};

struct CalDavSyncResult : CalDavResult {
    QString token; // the token to send next time
    QList<CalDavEtag> changed; // new or changed since the token
    QStringList removed;
    bool truncated = false; // the server sent part of the changes: ask again with the new token
};

struct CalDavEtagList : CalDavResult {
    QList<CalDavEtag> resources;
};

struct CalDavMultiget : CalDavResult {
    QList<CalDavObject> objects;
    QStringList missing; // asked for but not on the server
};

struct CalDavPutResult : CalDavResult {
    QString etag; // the stored version's ETag
};

// A write's condition: replace exactly the version with this ETag, or create only.
struct CalDavWrite {
    static CalDavWrite create() { return {}; }
    static CalDavWrite replace(QString etag) { return { std::move(etag) }; }

    QString ifMatch; // empty: If-None-Match: * (create only)
};

// The message shown for a failed request.
[[nodiscard]] QString calDavErrorText(CalDavError error, int httpStatus);

// Whether a password may be sent to the address: over https, or over http to this machine only,
// since basic authentication over plain http shows it to everyone on the way.
[[nodiscard]] bool passwordMayTravelTo(const QUrl &url);

// A client for one calendar collection (RFC 4791, sync-collection of RFC 6578). Every call
// starts a request and returns at once; `done` runs later from the event loop, also when the
// request cannot even be sent. Requests run side by side. A client destroyed with requests
// running drops them without calling `done`.
//
// Passwords go out only over https, or over http to this machine (a test server, a tunnel):
// basic authentication over plain http shows the password to anyone on the way.
class CalDavClient : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultTimeout { 30000 };
    // Answers are read into memory; a larger one is cut off as TooLarge.
    static constexpr qint64 DefaultMaxResponseBytes = 64 * 1024 * 1024;

    // collection: the calendar collection's address (a trailing slash is added when missing).
    CalDavClient(const QUrl &collection, const QString &user, const QString &password, QObject *parent = nullptr);
    ~CalDavClient() override;

    [[nodiscard]] QUrl collection() const { return m_collection; }
    // The whole of each request, not only the silence between packets; for the requests sent
    // from now on.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setMaxResponseBytes(qint64 bytes) { m_maxResponseBytes = bytes; }

    // The href a new resource for the event `uid` gets: "<collection path><uid>.ics", encoded,
    // for a UID of letters, digits and ._~@-; otherwise its SHA-1 in hex stands for it.
    [[nodiscard]] QString hrefForUid(const QString &uid) const;

    // Makes sure the collection exists and is a calendar: PROPFIND, and MKCALENDAR (named
    // displayName) when it is missing. A collection that is no calendar is a BadResponse.
    void ensureCalendar(const QString &displayName, std::function<void(const CalDavResult &)> done);
    // The changes since `token`; an empty token lists everything.
    void syncCollection(const QString &token, std::function<void(const CalDavSyncResult &)> done);
    // Every resource with its ETag: the comparison when no sync token is accepted.
    void listEtags(std::function<void(const CalDavEtagList &)> done);
    // maxBytes caps this answer (0: the client's cap): the download stops as soon as it is larger.
    void multiget(const QStringList &hrefs, std::function<void(const CalDavMultiget &)> done, qint64 maxBytes = 0);
    // Writes the resource under the condition; a server that sends no ETag is asked for it.
    void put(const QString &href, const QByteArray &ics, const CalDavWrite &condition,
        std::function<void(const CalDavPutResult &)> done);
    // Removes the resource if it is still the version with this ETag.
    void remove(const QString &href, const QString &ifMatch, std::function<void(const CalDavResult &)> done);

private:
    struct Answer {
        CalDavResult result;
        QByteArray body;
        QString etag; // the ETag header
    };
    using AnswerHandler = std::function<void(const Answer &)>;

    // The absolute URL of an href or of a name inside the collection; empty when it lies
    // outside the collection.
    [[nodiscard]] QUrl resolve(const QString &href) const;
    [[nodiscard]] QString hrefOf(const QUrl &url) const;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    struct Request {
        QUrl url;
        QByteArray verb;
        Headers headers;
        QByteArray body;
        int redirects = 0;
        qint64 maxBytes = 0; // 0: the client's cap
    };
    struct Pending {
        Request request;
        AnswerHandler handler;
        QByteArray body;
    };

    void send(Request request, AnswerHandler handler);
    // Reports from the event loop, as every other ending.
    void sendFailure(CalDavError error, const QString &message, AnswerHandler handler);
    void replyFinished(QNetworkReply *reply);
    // Ends the request: the reply goes, the handler runs.
    void finish(QNetworkReply *reply, const Answer &answer);
    void probeCalendar(const QString &displayName, bool mayCreate, std::function<void(const CalDavResult &)> done);
    void propfindEtag(const QString &href, std::function<void(const CalDavPutResult &)> done);

    QNetworkAccessManager *m_manager = nullptr;
    QUrl m_collection;
    QByteArray m_authorization;
    bool m_passwordAllowed = true;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
    qint64 m_maxResponseBytes = DefaultMaxResponseBytes;
    QHash<QNetworkReply *, Pending> m_pending;
};

} // namespace velmora
