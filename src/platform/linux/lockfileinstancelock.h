#pragma once

#include "platform/instancelock.h"

#include <QString>

namespace velmora {

// A lock file in the data folder, held through the kernel's lock on the open file (flock), which
// goes with the process however it ends: a lock left by a crashed run is simply taken. The file
// itself stays. Two locks of one process on one folder exclude each other too.
class LockFileInstanceLock final : public InstanceLock {
public:
    explicit LockFileInstanceLock(const QString &dataDir);
    ~LockFileInstanceLock() override;
    LockFileInstanceLock(const LockFileInstanceLock &) = delete;
    LockFileInstanceLock &operator=(const LockFileInstanceLock &) = delete;

    [[nodiscard]] Result acquire() override;
    [[nodiscard]] QString path() const override { return m_path; }
    [[nodiscard]] QString errorString() const override { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

inline constexpr char InstanceLockFileName[] = "velmora.lock";

} // namespace velmora
