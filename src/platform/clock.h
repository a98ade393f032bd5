#pragma once

#include "platform/wallclock.h"

namespace velmora {

// The one source of "now" for the whole program: the timers' logic, the windows and the SQL
// function Now. Tests set a ManualClock instead of waiting for time to pass.
class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time, whole seconds.
    [[nodiscard]] virtual WallTime now() const = 0;
};

// The time truncated to the whole second, as every clock hands it out.
[[nodiscard]] WallTime wholeSecond(const WallTime &t);

class ManualClock final : public Clock {
public:
    explicit ManualClock(WallTime start = makeWallTime(QDate(2024, 1, 1), QTime(0, 0)));

    [[nodiscard]] WallTime now() const override { return m_now; }
    void setNow(const WallTime &now);
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    void advanceMinutes(qint64 minutes) { advanceSeconds(minutes * 60); }
    void advanceDays(qint64 days) { m_now = m_now.addDays(days); }

private:
    WallTime m_now;
};

} // namespace velmora
