#include "platform/urlopener.h"

namespace velmora {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid()
        && (scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0)
        && !url.host().isEmpty();
}

} // namespace velmora
