#include "platform/linux/desktopurlopener.h"

#include "platform/linux/processprivacy.h"

#include <QDesktopServices>

namespace velmora {

void DesktopUrlOpener::open(const QUrl &url)
{
    // Only web addresses: a file or custom-scheme address from the site is never opened.
    if (!isWebAddress(url))
        return;
    // The browser's downloads are the user's, made as their other programs make files.
    const UserUmask userUmask;
    (void)QDesktopServices::openUrl(url);
}

} // namespace velmora
