#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace velmora {

// Detects another running instance of the program (platform seam).
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this process is now the only instance; false when another one runs.
    [[nodiscard]] virtual bool acquire() = 0;
};

// A lock file in the application directory. A lock left by a crashed run is stale (its process
// is gone) and is taken over.
class LockFileInstanceLock final : public InstanceLock {
public:
    explicit LockFileInstanceLock(const QString &appDir);
    ~LockFileInstanceLock() override;

    [[nodiscard]] bool acquire() override;

private:
    std::unique_ptr<QLockFile> m_lock;
};

inline constexpr char InstanceLockFileName[] = "velmora.lock";

} // namespace velmora
