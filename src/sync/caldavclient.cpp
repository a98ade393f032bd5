/*
 * A CalDAV client for one collection. Each public call builds a Request and hands it to send(),
 * which checks the scheme and the password rule, starts the reply and records it in m_pending
 * together with its handler and a body buffer. The reply can end in three ways: readyRead fills
 * the buffer up to the cap, the finished signal runs replyFinished (which follows same-origin
 * redirects by sending again or maps the status), or the per-reply timer fires. Every ending goes
 * through finish(), which drops the entry and runs the handler once. resolve() keeps each href
 * inside the collection, and it filters the server's answers too.
 */
#include "sync/caldavclient.h"

#include "sync/caldavxml.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

// How far the network layer may read ahead of the body taken so far, so that the cap holds.
constexpr qint64 ReadAheadBytes = 64 * 1024;
// Compared with the request's redirects count, so the first request plus three followed redirects
// at most; a fourth redirect is refused.
constexpr int MaxRedirects = 3;

const QByteArray XmlType = QByteArrayLiteral("application/xml; charset=utf-8");
const QByteArray CalendarType = QByteArrayLiteral("text/calendar; charset=utf-8");

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == u"https" ? 443 : 80) == b.port(b.scheme() == u"https" ? 443 : 80);
}

// Only 2xx is success, 207 included. A 303, or any 3xx that replyFinished does not follow, ends up
// as ServerError.
CalDavError errorOfStatus(int status)
{
    if (status >= 200 && status <= 299)
        return CalDavError::None;
    switch (status) {
    case 401:
    case 403:
        return CalDavError::AuthRefused;
    case 404:
        return CalDavError::NotFound;
    case 412:
        return CalDavError::PreconditionFailed;
    default:
        return CalDavError::ServerError;
    }
}

// An empty message falls back to the standard text for the error, which also carries the status
// for ServerError.
CalDavResult failure(CalDavError error, int status, QString message = {})
{
    return { error, status, message.isEmpty() ? calDavErrorText(error, status) : std::move(message) };
}

// The multistatus of an answer that succeeded; nothing, with `result` saying why, when the answer
// failed or its body is not a multistatus that `fits`.
template<typename Result>
std::optional<caldavxml::Multistatus> multistatusOf(const CalDavResult &answered, const QByteArray &body,
    Result &result, bool (*fits)(const caldavxml::Multistatus &) = nullptr)
{
    // Only the CalDavResult part is overwritten; the derived fields keep their defaults, so a
    // failed answer reaches the caller with empty lists.
    static_cast<CalDavResult &>(result) = answered;
    if (!answered.ok())
        return std::nullopt;
    caldavxml::Multistatus multistatus = caldavxml::parseMultistatus(body);
    // fits is optional; propfindEtag uses it to demand exactly one response that carries an ETag.
    if (!multistatus.valid || (fits && !fits(multistatus))) {
        static_cast<CalDavResult &>(result) = failure(CalDavError::BadResponse, answered.httpStatus);
        return std::nullopt;
    }
    return multistatus;
}

// A strong ETag: a weak one cannot make a write conditional.
QString strongEtag(const QString &etag)
{
    // An emptied ETag makes put fall back to asking for the ETag with a PROPFIND.
    return etag.startsWith(u"W/") ? QString() : etag;
}

} // namespace

bool passwordMayTravelTo(const QUrl &url)
{
    if (url.scheme().compare(u"https", Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString calDavErrorText(CalDavError error, int httpStatus)
{
    switch (error) {
    case CalDavError::None:
        return {};
    case CalDavError::Unreachable:
        return QCoreApplication::translate("velmora", "无法连接日历服务器。");
    case CalDavError::TimedOut:
        return QCoreApplication::translate("velmora", "日历服务器没有在时限内回答。");
    case CalDavError::AuthRefused:
        return QCoreApplication::translate("velmora", "日历服务器拒绝了用户名或密码。");
    case CalDavError::NotFound:
        return QCoreApplication::translate("velmora", "日历服务器上没有这个日历或项目。");
    case CalDavError::PreconditionFailed:
        return QCoreApplication::translate("velmora", "日历服务器上的项目已在别处修改。");
    case CalDavError::TokenInvalid:
        return QCoreApplication::translate("velmora", "日历服务器不再接受同步标记。");
    case CalDavError::ServerError:
        return QCoreApplication::translate("velmora", "日历服务器出错（状态 %1）。").arg(httpStatus);
    case CalDavError::BadResponse:
        return QCoreApplication::translate("velmora", "无法读取日历服务器的回答。");
    case CalDavError::TooLarge:
        return QCoreApplication::translate("velmora", "日历服务器的回答太大。");
    case CalDavError::Refused:
        return QCoreApplication::translate("velmora", "请求指向日历以外的地址，已拒绝。");
    }
    return {};
}

CalDavClient::CalDavClient(const QUrl &collection, const QString &user, const QString &password, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_collection(collection)
{
    m_collection.setQuery(QString());
    m_collection.setFragment(QString());
    if (!m_collection.path().endsWith(u'/'))
        m_collection.setPath(m_collection.path() + u'/');
    if (!user.isEmpty())
        m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
    m_passwordAllowed = passwordMayTravelTo(m_collection);
    // The whole collection is read on every sync; a cache would only hold stale copies.
    m_manager->setCache(nullptr);
    m_manager->setCookieJar(nullptr);
}

// Handlers are not called. The entries are cleared and each reply is disconnected before it is
// aborted, so no finished or readyRead slot runs while the client is being torn down. Each reply's
// timer is its child and is deleted with it.
CalDavClient::~CalDavClient()
{
    const QList<QNetworkReply *> replies = m_pending.keys();
    m_pending.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
}

// StrictMode rejects a malformed href, and a query or fragment is refused outright. Because the
// base path ends in a slash, /calendar/x does not pass for /cal/. With collection /cal/,
// "../other/x.ics" resolves to /other/x.ics and is refused, "a.ics" becomes /cal/a.ics, and /cal/
// itself is refused by the size check.
QUrl CalDavClient::resolve(const QString &href) const
{
    const QUrl relative = QUrl::fromEncoded(href.toUtf8(), QUrl::StrictMode);
    if (href.isEmpty() || !relative.isValid() || relative.hasQuery() || relative.hasFragment())
        return {};
    const QUrl url = m_collection.resolved(relative);
    const QString base = m_collection.path(QUrl::FullyEncoded);
    const QString path = url.path(QUrl::FullyEncoded);
    // Dot segments are gone once resolved, so a prefix match keeps "../" from leaving.
    if (!sameOrigin(url, m_collection) || !path.startsWith(base) || path.size() == base.size())
        return {};
    return url;
}

// The fully encoded path, the same form that resolve() compares, so hrefs from different answers
// match as strings.
QString CalDavClient::hrefOf(const QUrl &url) const
{
    return url.path(QUrl::FullyEncoded);
}

QString CalDavClient::hrefForUid(const QString &uid) const
{
    // A UID may hold anything; servers differ in what they do with an encoded slash or dot
    // segment in a name, so any other UID is named by its digest.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._~@-]{1,200}$"));
    // The leading-dot test keeps "." and ".." from becoming dot segments.
    const bool usable = plain.match(uid).hasMatch() && !uid.startsWith(u'.');
    // Unreserved characters stay as they are and @ is percent-encoded, so "abc@host" gives
    // "abc%40host.ics". Any other UID becomes 40 hex digits of SHA-1.
    const QByteArray name = usable ? QUrl::toPercentEncoding(uid)
                                   : QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha1).toHex();
    return hrefOf(resolve(QString::fromLatin1(name) + u".ics"));
}

// Deferred through the event loop with status 0, so done never runs inside the caller's own call.
void CalDavClient::sendFailure(CalDavError error, const QString &message, AnswerHandler handler)
{
    QTimer::singleShot(0, this, [handler = std::move(handler), result = failure(error, 0, message)] {
        handler({ result, {}, {} });
    });
}

void CalDavClient::send(Request request, AnswerHandler handler)
{
    // Only the collection's scheme is checked here. An empty url means resolve() refused the href,
    // so nothing is sent.
    if (request.url.isEmpty() || (m_collection.scheme() != u"http" && m_collection.scheme() != u"https")) {
        sendFailure(CalDavError::Refused, {}, std::move(handler));
        return;
    }
    // m_authorization is set only when a user was given, so anonymous requests may use plain http
    // to any host.
    if (!m_authorization.isEmpty() && !m_passwordAllowed) {
        sendFailure(CalDavError::Refused,
            QCoreApplication::translate("velmora", "密码不会经未加密的 http 连接发送，请使用 https 地址。"),
            std::move(handler));
        return;
    }
    QNetworkRequest networkRequest(request.url);
    // Redirects are followed here, not by the network layer: it may drop the body of a custom
    // request on the way, and only the same server may be followed.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!m_authorization.isEmpty())
        networkRequest.setRawHeader("Authorization", m_authorization);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    // A zero or negative cap takes the client's cap.
    if (request.maxBytes <= 0)
        request.maxBytes = m_maxResponseBytes;
    QNetworkReply *reply = m_manager->sendCustomRequest(networkRequest, request.verb, request.body);
    // The network layer buffers at most cap + 1 bytes and never more than 64 KiB; with a cap of
    // 100 the buffer is 101 bytes.
    reply->setReadBufferSize(std::min(ReadAheadBytes, request.maxBytes + 1));
    m_pending.insert(reply, { std::move(request), std::move(handler), {} });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        Pending &pending = m_pending[reply];
        // One byte past the cap is proof enough; more is never taken.
        const qint64 cap = pending.request.maxBytes;
        // It reads only what still fits below cap + 1. With a cap of 10 and 8 bytes held, at most
        // 3 are read; if all 3 arrive the body holds 11 bytes and the request ends as TooLarge.
        pending.body += reply->read(std::min(reply->bytesAvailable(), cap + 1 - pending.body.size()));
        if (pending.body.size() > cap)
            finish(reply, { failure(CalDavError::TooLarge, 0), {}, {} });
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    // A child of the reply, so that it goes with it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, reply] {
        finish(reply, { failure(CalDavError::TimedOut, 0), {}, {} });
    });
    timer->start(m_timeout);
}

void CalDavClient::replyFinished(QNetworkReply *reply)
{
    // finish() may already have ended this request through the cap or the timeout.
    if (!m_pending.contains(reply))
        return;
    Pending &pending = m_pending[reply];
    const qint64 cap = pending.request.maxBytes;
    // Takes whatever arrived after the last readyRead, under the same cap.
    pending.body += reply->read(std::min(reply->bytesAvailable(), cap + 1 - pending.body.size()));
    if (pending.body.size() > cap) {
        finish(reply, { failure(CalDavError::TooLarge, 0), {}, {} });
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No HTTP status means no answer came at all, for example a failed connection.
    if (status == 0) {
        finish(reply, { failure(CalDavError::Unreachable, 0), {}, {} });
        return;
    }
    // 303 is not followed. A relative Location resolves against the request's URL, and only the
    // origin is checked here; the path is checked by nothing.
    if (status == 301 || status == 302 || status == 307 || status == 308) {
        const QUrl target
            = pending.request.url.resolved(QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode));
        if (!target.isValid() || !sameOrigin(target, m_collection) || pending.request.redirects >= MaxRedirects) {
            finish(reply, { failure(CalDavError::Refused, status), {}, {} });
            return;
        }
        // The copy keeps the verb, body and headers, and send() adds the Authorization header
        // again.
        Request again = pending.request;
        again.url = target;
        ++again.redirects;
        // The handler is taken out before remove() destroys the Pending that holds it.
        AnswerHandler handler = std::move(pending.handler);
        m_pending.remove(reply);
        reply->disconnect(this);
        // Deleted later, since this runs inside the reply's own finished signal.
        reply->deleteLater();
        send(std::move(again), std::move(handler));
        return;
    }
    const CalDavError error = errorOfStatus(status);
    // The body is passed on for error statuses too; syncCollection reads the precondition from it.
    Answer answer { error == CalDavError::None ? CalDavResult { CalDavError::None, status, {} }
                                               : failure(error, status),
        pending.body, QString::fromLatin1(reply->rawHeader("ETag")) };
    finish(reply, answer);
}

// Returns at once for a reply that has already ended, so a timeout and a later finished cannot
// both run the handler.
void CalDavClient::finish(QNetworkReply *reply, const Answer &answer)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    // The handler is moved out and the entry erased before it runs, so a handler that sends again
    // does not meet this request's entry. The disconnect comes before abort() so the finished
    // signal it raises does not reach replyFinished.
    const AnswerHandler handler = std::move(it->handler);
    m_pending.erase(it);
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    handler(answer);
}

void CalDavClient::ensureCalendar(const QString &displayName, std::function<void(const CalDavResult &)> done)
{
    probeCalendar(displayName, true, std::move(done));
}

// After MKCALENDAR the collection is probed again with mayCreate false, so a second 404 ends as
// NotFound instead of looping.
void CalDavClient::probeCalendar(
    const QString &displayName, bool mayCreate, std::function<void(const CalDavResult &)> done)
{
    Request request { m_collection, "PROPFIND", { { "Depth", "0" }, { "Content-Type", XmlType } },
        caldavxml::collectionPropfind() };
    send(std::move(request), [this, displayName, mayCreate, done = std::move(done)](const Answer &answer) {
        if (answer.result.error == CalDavError::NotFound && mayCreate) {
            Request make { m_collection, "MKCALENDAR", { { "Content-Type", XmlType } },
                caldavxml::mkcalendar(displayName) };
            send(std::move(make), [this, displayName, done](const Answer &made) {
                if (!made.result.ok()) {
                    done(made.result);
                    return;
                }
                // Confirmed by reading it back: some servers answer 201 and make a plain folder.
                probeCalendar(displayName, false, done);
            });
            return;
        }
        if (!answer.result.ok()) {
            done(answer.result);
            return;
        }
        const caldavxml::Multistatus status = caldavxml::parseMultistatus(answer.body);
        // Depth 0 should return only the collection itself, so anything but one response is a
        // BadResponse.
        if (!status.valid || status.responses.size() != 1) {
            done(failure(CalDavError::BadResponse, answer.result.httpStatus));
            return;
        }
        if (!status.responses.first().isCalendar) {
            done(failure(CalDavError::BadResponse, answer.result.httpStatus,
                QCoreApplication::translate("velmora", "这个地址不是日历。")));
            return;
        }
        done(answer.result);
    });
}

void CalDavClient::syncCollection(const QString &token, std::function<void(const CalDavSyncResult &)> done)
{
    Request request { m_collection, "REPORT", { { "Depth", "0" }, { "Content-Type", XmlType } },
        caldavxml::syncCollection(token) };
    send(std::move(request), [this, done = std::move(done)](const Answer &answer) {
        CalDavSyncResult result;
        static_cast<CalDavResult &>(result) = answer.result;
        const int status = answer.result.httpStatus;
        // Tested before ok(), since these statuses are errors: a 403 that names valid-sync-token
        // becomes TokenInvalid rather than AuthRefused.
        if ((status == 403 || status == 409 || status == 400)
            && caldavxml::namesPrecondition(answer.body, caldavxml::DavNs, u"valid-sync-token")) {
            static_cast<CalDavResult &>(result) = failure(CalDavError::TokenInvalid, status);
            done(result);
            return;
        }
        if (!answer.result.ok()) {
            done(result);
            return;
        }
        const caldavxml::Multistatus multistatus = caldavxml::parseMultistatus(answer.body);
        if (!multistatus.valid || multistatus.syncToken.isEmpty()) {
            static_cast<CalDavResult &>(result) = failure(CalDavError::BadResponse, status);
            done(result);
            return;
        }
        result.token = multistatus.syncToken;
        for (const caldavxml::Response &response : multistatus.responses) {
            // Resolved directly, because resolve() refuses the collection's own path.
            const QUrl url = m_collection.resolved(QUrl::fromEncoded(response.href.toUtf8(), QUrl::StrictMode));
            if (url.path(QUrl::FullyEncoded) == m_collection.path(QUrl::FullyEncoded)) {
                // The collection names itself only to say that more changes wait (RFC 6578 3.6).
                result.truncated = result.truncated || response.status == 507;
                continue;
            }
            const QUrl member = resolve(response.href);
            if (member.isEmpty())
                continue;
            // A 404 entry means the resource was removed. Any other entry counts only when it has
            // an ETag and is not a collection; entries with neither are skipped.
            if (response.status == 404)
                result.removed.append(hrefOf(member));
            else if (response.hasEtag && !response.isCollection)
                result.changed.append({ hrefOf(member), response.etag });
        }
        done(result);
    });
}

// With Depth 1 the collection answers for itself too; resolve() and the isCollection test leave it
// out.
void CalDavClient::listEtags(std::function<void(const CalDavEtagList &)> done)
{
    Request request { m_collection, "PROPFIND", { { "Depth", "1" }, { "Content-Type", XmlType } },
        caldavxml::etagPropfind() };
    send(std::move(request), [this, done = std::move(done)](const Answer &answer) {
        CalDavEtagList result;
        const auto multistatus = multistatusOf(answer.result, answer.body, result);
        if (!multistatus) {
            done(result);
            return;
        }
        for (const caldavxml::Response &response : multistatus->responses) {
            const QUrl member = resolve(response.href);
            if (!member.isEmpty() && response.hasEtag && !response.isCollection)
                result.resources.append({ hrefOf(member), response.etag });
        }
        done(result);
    });
}

void CalDavClient::multiget(const QStringList &hrefs, std::function<void(const CalDavMultiget &)> done, qint64 maxBytes)
{
    // A single href outside the collection refuses the whole call, and nothing is sent.
    QStringList wanted;
    for (const QString &href : hrefs) {
        const QUrl url = resolve(href);
        if (url.isEmpty()) {
            sendFailure(CalDavError::Refused, {}, [done = std::move(done)](const Answer &answer) {
                CalDavMultiget result;
                static_cast<CalDavResult &>(result) = answer.result;
                done(result);
            });
            return;
        }
        wanted.append(hrefOf(url));
    }
    wanted.removeDuplicates();
    if (wanted.isEmpty()) {
        // Nothing left to ask for: the caller gets an empty, successful result, still through the
        // event loop.
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
        return;
    }
    Request request { m_collection, "REPORT", { { "Depth", "1" }, { "Content-Type", XmlType } },
        caldavxml::multiget(wanted), 0, maxBytes };
    send(std::move(request), [this, wanted, done = std::move(done)](const Answer &answer) {
        CalDavMultiget result;
        const auto multistatus = multistatusOf(answer.result, answer.body, result);
        if (!multistatus) {
            done(result);
            return;
        }
        QSet<QString> found;
        const QSet<QString> asked(wanted.cbegin(), wanted.cend());
        for (const caldavxml::Response &response : multistatus->responses) {
            const QUrl member = resolve(response.href);
            const QString href = member.isEmpty() ? QString() : hrefOf(member);
            // Only what was asked for: a server's extra answers are not the caller's to take.
            if (!asked.contains(href) || found.contains(href) || !response.hasCalendarData)
                continue;
            found.insert(href);
            result.objects.append({ href, response.etag, response.calendarData });
        }
        for (const QString &href : wanted) {
            if (!found.contains(href))
                result.missing.append(href);
        }
        done(result);
    });
}

void CalDavClient::put(const QString &href, const QByteArray &ics, const CalDavWrite &condition,
    std::function<void(const CalDavPutResult &)> done)
{
    // An href outside the collection leaves url empty, and send() refuses it.
    const QUrl url = resolve(href);
    Headers headers { { "Content-Type", CalendarType } };
    // Without an ETag the write may only create; if the resource exists already the answer is 412,
    // PreconditionFailed.
    if (condition.ifMatch.isEmpty())
        headers.emplaceBack("If-None-Match", "*");
    else
        headers.emplaceBack("If-Match", condition.ifMatch.toLatin1());
    send({ url, "PUT", headers, ics }, [this, url, done = std::move(done)](const Answer &answer) {
        CalDavPutResult result;
        static_cast<CalDavResult &>(result) = answer.result;
        if (!answer.result.ok()) {
            done(result);
            return;
        }
        result.etag = strongEtag(answer.etag);
        if (!result.etag.isEmpty()) {
            done(result);
            return;
        }
        // No ETag means the server changed what it stored (RFC 4791 5.3.4): ask for the new one.
        propfindEtag(hrefOf(url), done);
    });
}

void CalDavClient::propfindEtag(const QString &href, std::function<void(const CalDavPutResult &)> done)
{
    // The ETag is taken as the server reports it here, weak or strong.
    Request request { resolve(href), "PROPFIND", { { "Depth", "0" }, { "Content-Type", XmlType } },
        caldavxml::etagPropfind() };
    send(std::move(request), [done = std::move(done)](const Answer &answer) {
        CalDavPutResult result;
        const auto multistatus = multistatusOf(answer.result, answer.body, result,
            [](const caldavxml::Multistatus &m) { return m.responses.size() == 1 && m.responses.first().hasEtag; });
        if (!multistatus) {
            done(result);
            return;
        }
        result.etag = multistatus->responses.first().etag;
        done(result);
    });
}

void CalDavClient::remove(const QString &href, const QString &ifMatch, std::function<void(const CalDavResult &)> done)
{
    // Without an ETag the delete would take whatever another device wrote there meanwhile.
    const QUrl url = ifMatch.isEmpty() ? QUrl() : resolve(href);
    send({ url, "DELETE", { { "If-Match", ifMatch.toLatin1() } }, {} },
        [done = std::move(done)](const Answer &answer) { done(answer.result); });
}

} // namespace velmora
