#pragma once

namespace velmora {

// Detects another running instance of the program (platform seam).
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this process is now the only instance; false when another one runs.
    [[nodiscard]] virtual bool acquire() = 0;
};

} // namespace velmora
