#include "platform/linux/desktopfileopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmora {

void DesktopFileOpener::open(const QString &path)
{
    // A local path only: fromLocalFile never turns the text into a scheme or a command line.
    if (!path.isEmpty())
        (void)QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace velmora
