#pragma once

#include "platform/instancelock.h"

#include <QString>

#include <memory>

class QLockFile;

namespace velmora {

// A lock file in the data folder. A lock left by a crashed run is stale (its process
// is gone) and is taken over.
class LockFileInstanceLock final : public InstanceLock {
public:
    explicit LockFileInstanceLock(const QString &dataDir);
    ~LockFileInstanceLock() override;

    [[nodiscard]] Result acquire() override;

private:
    std::unique_ptr<QLockFile> m_lock;
};

inline constexpr char InstanceLockFileName[] = "velmora.lock";

} // namespace velmora
