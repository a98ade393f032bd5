#include "platform/linux/desktopfileopener.h"

#include "platform/linux/processprivacy.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmora {

void DesktopFileOpener::open(const QString &path)
{
    // A local path only: fromLocalFile never turns the text into a scheme or a command line.
    if (path.isEmpty())
        return;
    // What the opened program saves is the user's, made as their other programs make files.
    const UserUmask userUmask;
    (void)QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace velmora
