#pragma once

#include "platform/wallclock.h"

namespace velmora {

// Every clock the program looks at, read together. The wall clock says what time it is for the
// user; the others say how much time really passed, which the wall clock cannot (it jumps with
// daylight saving and when it is set).
struct ClockReading {
    WallTime local;
    // Real time (UTC), milliseconds since the epoch: jumps only when the clock is set.
    qint64 utcMs = 0;
    // Milliseconds since some fixed point, never set back: `monotonicMs` stands still while the
    // machine sleeps, `boottimeMs` goes on.
    qint64 monotonicMs = 0;
    qint64 boottimeMs = 0;
};

// Whether the program ran, awake, from `earlier` to `later`: the machine did not sleep in
// between and nobody set the clock. Only then did the program see every minute of the interval
// the wall clock shows, daylight saving jumps included.
[[nodiscard]] bool awakeBetween(const ClockReading &earlier, const ClockReading &later);

// The one source of "now" for the whole program: the timers' logic, the windows and the SQL
// function Now. Tests set a ManualClock instead of waiting for time to pass.
class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time, whole seconds.
    [[nodiscard]] virtual WallTime now() const = 0;
    [[nodiscard]] virtual ClockReading read() const = 0;
};

// The time truncated to the whole second, as every clock hands it out.
[[nodiscard]] WallTime wholeSecond(const WallTime &t);

// A clock the tests move. Time passing (advance…) moves every clock alike, as it does for a
// program that is running; the other calls reproduce what desktops do to clocks.
class ManualClock final : public Clock {
public:
    explicit ManualClock(WallTime start = makeWallTime(QDate(2024, 1, 1), QTime(0, 0)));

    [[nodiscard]] WallTime now() const override { return m_reading.local; }
    [[nodiscard]] ClockReading read() const override { return m_reading; }

    void advanceSeconds(qint64 seconds);
    void advanceMinutes(qint64 minutes) { advanceSeconds(minutes * 60); }
    void advanceDays(qint64 days) { advanceSeconds(days * 86400); }
    // The clock is set to `now` (by hand or by time synchronisation): the wall clock and real
    // time jump, the time that passed does not.
    void setNow(const WallTime &now);
    // The zone's offset changes (daylight saving): only the wall clock jumps.
    void shiftWallClock(qint64 seconds);
    // The machine sleeps for `seconds`: every clock but the monotonic one goes on.
    void sleep(qint64 seconds);

private:
    ClockReading m_reading;
};

} // namespace velmora
