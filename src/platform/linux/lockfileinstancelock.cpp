#include "platform/linux/lockfileinstancelock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>

namespace velmora {

namespace {

QString causeOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

LockFileInstanceLock::LockFileInstanceLock(const QString &dataDir)
    : m_path(QDir(dataDir).filePath(QString::fromLatin1(InstanceLockFileName)))
{
}

LockFileInstanceLock::~LockFileInstanceLock()
{
    // Closing releases the lock. The file stays: removing it would let a launch that opened it
    // just before lock the removed file while a third one locks a new one.
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Result LockFileInstanceLock::acquire()
{
    if (m_fd >= 0)
        return Result::Acquired;
    m_error.clear();
    const QByteArray native = QFile::encodeName(m_path);
    // Not through a link: the lock is a file of the data folder's own.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        const int error = errno;
        m_error = causeOf(error);
        struct stat info { };
        // Nothing there and nothing can be made: the folder refuses writes (or the disk is full).
        if (::lstat(native.constData(), &info) != 0)
            return Result::CannotWrite;
        // A folder, a link, a file this user may not open or that is immutable.
        return Result::CannotTake;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldByAnother;
        m_error = causeOf(error);
        return Result::CannotTake;
    }
    m_fd = fd;
    // Who holds it, for a person who looks; nothing reads it back, so a failed write is no failure.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::write(m_fd, pid.constData(), size_t(pid.size()));
    return Result::Acquired;
}

} // namespace velmora
