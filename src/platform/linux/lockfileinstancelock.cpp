#include "platform/linux/lockfileinstancelock.h"

#include <QDir>
#include <QLockFile>

namespace velmora {

LockFileInstanceLock::LockFileInstanceLock(const QString &dataDir)
    : m_lock(std::make_unique<QLockFile>(QDir(dataDir).filePath(QString::fromLatin1(InstanceLockFileName))))
{
    // The lock is held for the whole run, so age says nothing; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
}

LockFileInstanceLock::~LockFileInstanceLock() = default;

InstanceLock::Result LockFileInstanceLock::acquire()
{
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return Result::Acquired;
    return m_lock->error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::CannotWrite;
}

} // namespace velmora
