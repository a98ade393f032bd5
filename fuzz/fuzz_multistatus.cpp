// A CalDAV server's XML answers: the multistatus of a PROPFIND or REPORT, and an error body
// naming a precondition. What the reader takes from an answer goes back to the server in the
// next request (the sync token, the hrefs), so those requests must carry it exactly.

#include "fuzzcheck.h"
#include "sync/caldavxml.h"

#include <QXmlStreamReader>

using namespace velmora;
using namespace velmora::caldavxml;

namespace {

// The texts of the elements {DAV:}name of a request body, in order; nullopt when the body is not
// well-formed XML.
std::optional<QStringList> davTexts(const QByteArray &body, QStringView name)
{
    QXmlStreamReader xml(body);
    QStringList out;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == DavNs && xml.name() == name)
            out.append(xml.readElementText());
    }
    if (xml.hasError())
        return std::nullopt;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    (void)namesPrecondition(body, CalDavNs, u"valid-calendar-data");
    (void)statusLineCode(QString::fromUtf8(body));

    const Multistatus ms = parseMultistatus(body);
    if (!ms.valid) {
        fuzz::require(ms.responses.isEmpty() && ms.syncToken.isEmpty(), "a refused answer still gives something");
        return 0;
    }
    QStringList hrefs;
    for (const Response &r : ms.responses) {
        fuzz::require(r.status == 0 || (r.status >= 100 && r.status <= 599), "a status out of range");
        fuzz::require(r.hasEtag == !r.etag.isEmpty(), "an ETag flag without its ETag", r.etag);
        fuzz::require(r.hasCalendarData || r.calendarData.isEmpty(), "calendar data without its flag");
        hrefs.append(r.href);
    }

    const auto token = davTexts(syncCollection(ms.syncToken), u"sync-token");
    fuzz::require(
        token && *token == QStringList { ms.syncToken }, "the sync token does not go back as it came", ms.syncToken);
    const auto sent = davTexts(multiget(hrefs), u"href");
    fuzz::require(sent && *sent == hrefs, "the hrefs do not go back as they came", hrefs.join(u'\n'));
    return 0;
}
