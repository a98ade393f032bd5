#include "sync/caldavxml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace velmora::caldavxml {

namespace {

bool isDav(const QXmlStreamReader &xml, QStringView name)
{
    return xml.namespaceUri() == DavNs && xml.name() == name;
}

bool isCalDav(const QXmlStreamReader &xml, QStringView name)
{
    return xml.namespaceUri() == CalDavNs && xml.name() == name;
}

struct Props {
    QString etag;
    QByteArray calendarData;
    bool hasEtag = false;
    bool hasCalendarData = false;
    bool isCollection = false;
    bool isCalendar = false;
};

void readResourceType(QXmlStreamReader &xml, Props &props)
{
    while (xml.readNextStartElement()) {
        if (isDav(xml, u"collection"))
            props.isCollection = true;
        else if (isCalDav(xml, u"calendar"))
            props.isCalendar = true;
        xml.skipCurrentElement();
    }
}

void readProp(QXmlStreamReader &xml, Props &props)
{
    while (xml.readNextStartElement()) {
        if (isDav(xml, u"getetag")) {
            props.etag = xml.readElementText().trimmed();
            props.hasEtag = !props.etag.isEmpty();
        } else if (isCalDav(xml, u"calendar-data")) {
            props.calendarData = xml.readElementText().toUtf8();
            props.hasCalendarData = true;
        } else if (isDav(xml, u"resourcetype")) {
            readResourceType(xml, props);
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readPropstat(QXmlStreamReader &xml, Response &response)
{
    Props props;
    int status = 0;
    while (xml.readNextStartElement()) {
        if (isDav(xml, u"prop"))
            readProp(xml, props);
        else if (isDav(xml, u"status"))
            status = statusLineCode(xml.readElementText());
        else
            xml.skipCurrentElement();
    }
    // A 404 propstat names the properties the resource lacks; their empty elements say nothing.
    if (status < 200 || status > 299)
        return;
    if (props.hasEtag) {
        response.etag = props.etag;
        response.hasEtag = true;
    }
    if (props.hasCalendarData) {
        response.calendarData = props.calendarData;
        response.hasCalendarData = true;
    }
    response.isCollection = response.isCollection || props.isCollection;
    response.isCalendar = response.isCalendar || props.isCalendar;
}

Response readResponse(QXmlStreamReader &xml)
{
    Response response;
    while (xml.readNextStartElement()) {
        if (isDav(xml, u"href"))
            response.href = xml.readElementText().trimmed();
        else if (isDav(xml, u"status"))
            response.status = statusLineCode(xml.readElementText());
        else if (isDav(xml, u"propstat"))
            readPropstat(xml, response);
        else
            xml.skipCurrentElement();
    }
    return response;
}

// A request body: the root element in its namespace with the usual prefixes declared.
class Body {
public:
    Body(QStringView ns, QStringView root)
        : m_xml(&m_data)
    {
        m_xml.writeStartDocument();
        m_xml.writeNamespace(DavNs.toString(), QStringLiteral("D"));
        m_xml.writeNamespace(CalDavNs.toString(), QStringLiteral("C"));
        m_xml.writeStartElement(ns.toString(), root.toString());
    }
    QXmlStreamWriter &xml() { return m_xml; }
    QByteArray finish()
    {
        m_xml.writeEndDocument();
        return m_data;
    }

private:
    QByteArray m_data;
    QXmlStreamWriter m_xml;
};

void writeEmpty(QXmlStreamWriter &xml, QStringView ns, QStringView name)
{
    xml.writeEmptyElement(ns.toString(), name.toString());
}

} // namespace

int statusLineCode(QStringView line)
{
    const QList<QStringView> parts = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2 || !parts[0].startsWith(u"HTTP/"))
        return 0;
    bool ok = false;
    const int code = parts[1].toInt(&ok);
    return ok && code >= 100 && code <= 599 ? code : 0;
}

Multistatus parseMultistatus(const QByteArray &data)
{
    Multistatus result;
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || !isDav(xml, u"multistatus"))
        return result;
    while (xml.readNextStartElement()) {
        if (isDav(xml, u"response"))
            result.responses.append(readResponse(xml));
        else if (isDav(xml, u"sync-token"))
            result.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // Entities that expand beyond reason, a cut-off body and any other damage end the same way.
    if (xml.hasError())
        return {};
    // Hrefs and the token are URIs, which hold no control character; one that came as a character
    // reference could not go back in a request as it came (XML turns a CR into a line feed).
    const auto hasControl = [](QStringView uri) {
        return std::any_of(uri.begin(), uri.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    };
    if (hasControl(result.syncToken)
        || std::any_of(
            result.responses.cbegin(), result.responses.cend(), [&](const Response &r) { return hasControl(r.href); }))
        return {};
    result.valid = true;
    return result;
}

bool namesPrecondition(const QByteArray &errorBody, QStringView ns, QStringView name)
{
    QXmlStreamReader xml(errorBody);
    if (!xml.readNextStartElement() || !isDav(xml, u"error"))
        return false;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == ns && xml.name() == name)
            return true;
        xml.skipCurrentElement();
    }
    return false;
}

QByteArray collectionPropfind()
{
    Body body(DavNs, u"propfind");
    body.xml().writeStartElement(DavNs.toString(), QStringLiteral("prop"));
    writeEmpty(body.xml(), DavNs, u"resourcetype");
    writeEmpty(body.xml(), DavNs, u"displayname");
    return body.finish();
}

QByteArray etagPropfind()
{
    Body body(DavNs, u"propfind");
    body.xml().writeStartElement(DavNs.toString(), QStringLiteral("prop"));
    writeEmpty(body.xml(), DavNs, u"resourcetype");
    writeEmpty(body.xml(), DavNs, u"getetag");
    return body.finish();
}

QByteArray mkcalendar(const QString &displayName)
{
    Body body(CalDavNs, u"mkcalendar");
    QXmlStreamWriter &xml = body.xml();
    xml.writeStartElement(DavNs.toString(), QStringLiteral("set"));
    xml.writeStartElement(DavNs.toString(), QStringLiteral("prop"));
    xml.writeTextElement(DavNs.toString(), QStringLiteral("displayname"), displayName);
    // Tasks travel as events only.
    xml.writeStartElement(CalDavNs.toString(), QStringLiteral("supported-calendar-component-set"));
    xml.writeEmptyElement(CalDavNs.toString(), QStringLiteral("comp"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("VEVENT"));
    return body.finish();
}

QByteArray syncCollection(const QString &token)
{
    Body body(DavNs, u"sync-collection");
    QXmlStreamWriter &xml = body.xml();
    xml.writeTextElement(DavNs.toString(), QStringLiteral("sync-token"), token);
    xml.writeTextElement(DavNs.toString(), QStringLiteral("sync-level"), QStringLiteral("1"));
    xml.writeStartElement(DavNs.toString(), QStringLiteral("prop"));
    writeEmpty(xml, DavNs, u"getetag");
    return body.finish();
}

QByteArray multiget(const QStringList &hrefs)
{
    Body body(CalDavNs, u"calendar-multiget");
    QXmlStreamWriter &xml = body.xml();
    xml.writeStartElement(DavNs.toString(), QStringLiteral("prop"));
    writeEmpty(xml, DavNs, u"getetag");
    writeEmpty(xml, CalDavNs, u"calendar-data");
    xml.writeEndElement();
    for (const QString &href : hrefs)
        xml.writeTextElement(DavNs.toString(), QStringLiteral("href"), href);
    return body.finish();
}

} // namespace velmora::caldavxml
