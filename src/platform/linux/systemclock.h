#pragma once

#include "platform/clock.h"

namespace velmora {

// The machine's clocks: local time, real time, and Linux's monotonic and boot-time clocks.
class SystemClock final : public Clock {
public:
    [[nodiscard]] WallTime now() const override;
    [[nodiscard]] ClockReading read() const override;
};

} // namespace velmora
