#include "platform/linux/processprivacy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace velmora {

namespace {

constexpr mode_t PrivateUmask = 077;

// The umask the program was started with, once keepProcessPrivate() has replaced it.
std::optional<mode_t> &startingUmask()
{
    static std::optional<mode_t> mask;
    return mask;
}

void tighten(const QString &path)
{
    struct stat info { };
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &info) != 0 || info.st_uid != ::geteuid())
        return;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        return;
    if ((info.st_mode & 077) != 0)
        (void)::chmod(native.constData(), info.st_mode & 07700);
}

void tightenTree(const QString &path)
{
    tighten(path);
    // Without FollowSymlinks a linked folder is neither entered nor changed.
    QDirIterator it(
        path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        tighten(it.next());
}

} // namespace

void keepProcessPrivate()
{
    if (!startingUmask())
        startingUmask() = ::umask(PrivateUmask);
    (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

UserUmask::UserUmask()
{
    if (const std::optional<mode_t> user = startingUmask()) {
        m_private = ::umask(*user);
        m_active = true;
    }
}

UserUmask::~UserUmask()
{
    if (m_active)
        ::umask(m_private);
}

void tightenDataFolder(const QString &dataFolder, const QStringList &entries)
{
    // The folder the user named may be a link to the real one: that one is the data folder. Links
    // inside it are still left alone.
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? dataFolder : canonical;
    if (entries.isEmpty()) {
        tightenTree(folder);
        return;
    }
    tighten(folder);
    const QDir dir(folder);
    for (const QString &entry : entries) {
        const QString path = dir.filePath(entry);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            tightenTree(path);
        else
            tighten(path);
    }
}

} // namespace velmora
