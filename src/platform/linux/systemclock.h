#pragma once

#include "platform/clock.h"

namespace velmora {

// The machine's local time.
class SystemClock final : public Clock {
public:
    [[nodiscard]] WallTime now() const override;
};

} // namespace velmora
