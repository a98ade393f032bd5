#include "platform/linux/desktopurlopener.h"

#include <QDesktopServices>

namespace velmora {

void DesktopUrlOpener::open(const QUrl &url)
{
    // Only web addresses: a file or custom-scheme address from the site is never opened.
    if (isWebAddress(url))
        (void)QDesktopServices::openUrl(url);
}

} // namespace velmora
