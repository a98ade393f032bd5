#pragma once

namespace velmora {

// Detects another running instance of the program (platform seam).
class InstanceLock {
public:
    enum class Result {
        Acquired, // this process is now the only instance
        HeldByAnother, // another instance runs
        CannotWrite, // the lock cannot be written (read-only folder, full disk): nobody knows
    };

    virtual ~InstanceLock() = default;
    [[nodiscard]] virtual Result acquire() = 0;
};

} // namespace velmora
