#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The XML bodies of WebDAV (RFC 4918), CalDAV (RFC 4791) and sync-collection (RFC 6578):
// the requests the client sends and the multistatus answers it reads.
namespace velmora::caldavxml {

inline constexpr QStringView DavNs = u"DAV:";
inline constexpr QStringView CalDavNs = u"urn:ietf:params:xml:ns:caldav";

// One <response> of a multistatus, with the properties its 2xx propstats hold.
struct Response {
    QString href; // as sent: a path or an absolute URL, percent-encoded
    int status = 0; // the response's own status (a removed member in a sync report); 0: none
    QString etag;
    QByteArray calendarData;
    bool hasEtag = false;
    bool hasCalendarData = false;
    bool isCollection = false;
    bool isCalendar = false;
};

struct Multistatus {
    bool valid = false; // a well-formed DAV:multistatus
    QList<Response> responses;
    QString syncToken;
};

[[nodiscard]] Multistatus parseMultistatus(const QByteArray &xml);
// True when the body is a DAV:error naming the precondition {ns}name.
[[nodiscard]] bool namesPrecondition(const QByteArray &errorBody, QStringView ns, QStringView name);
// The code of an HTTP status line ("HTTP/1.1 404 Not Found"); 0 when it is none.
[[nodiscard]] int statusLineCode(QStringView line);

// PROPFIND for the resource type and display name (the collection itself).
[[nodiscard]] QByteArray collectionPropfind();
// PROPFIND for the ETags (every member, with Depth 1; or one resource).
[[nodiscard]] QByteArray etagPropfind();
[[nodiscard]] QByteArray mkcalendar(const QString &displayName);
// The sync-collection REPORT, level 1, asking for ETags; an empty token starts afresh.
[[nodiscard]] QByteArray syncCollection(const QString &token);
// The calendar-multiget REPORT for encoded hrefs.
[[nodiscard]] QByteArray multiget(const QStringList &hrefs);

} // namespace velmora::caldavxml
