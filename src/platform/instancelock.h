#pragma once

#include <QString>

namespace velmora {

// Detects another running instance of the program (platform seam).
class InstanceLock {
public:
    enum class Result {
        Acquired, // this process is now the only instance
        HeldByAnother, // another instance runs
        CannotWrite, // the lock cannot be made (read-only folder, full disk): nobody knows
        // The lock is there but cannot be taken for another reason (not a file, no permission to
        // open it, immutable): nobody knows; path() and errorString() say which and why.
        CannotTake,
    };

    virtual ~InstanceLock() = default;
    [[nodiscard]] virtual Result acquire() = 0;
    // Where the lock is kept, and why the last acquire() could not take it; for the user.
    [[nodiscard]] virtual QString path() const { return {}; }
    [[nodiscard]] virtual QString errorString() const { return {}; }
};

} // namespace velmora
