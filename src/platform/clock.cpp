#include "platform/clock.h"

#include <cstdlib>

namespace velmora {

namespace {

// Ticks and clock reads are not simultaneous; a difference below this is the reading itself.
constexpr qint64 ToleranceMs = 2000;

} // namespace

bool awakeBetween(const ClockReading &earlier, const ClockReading &later)
{
    const qint64 ran = later.monotonicMs - earlier.monotonicMs;
    const qint64 slept = (later.boottimeMs - earlier.boottimeMs) - ran;
    const qint64 set = (later.utcMs - earlier.utcMs) - ran;
    return ran >= 0 && slept < ToleranceMs && std::llabs(set) < ToleranceMs;
}

WallTime wholeSecond(const WallTime &t)
{
    const QTime time = t.time();
    return makeWallTime(t.date(), QTime(time.hour(), time.minute(), time.second()));
}

ManualClock::ManualClock(WallTime start)
{
    m_reading.local = wholeSecond(start);
    // Any fixed points do; the difference between readings is what counts.
    m_reading.utcMs = m_reading.local.toMSecsSinceEpoch();
    m_reading.monotonicMs = 1'000'000;
    m_reading.boottimeMs = 1'000'000;
}

void ManualClock::advanceSeconds(qint64 seconds)
{
    m_reading.local = m_reading.local.addSecs(seconds);
    m_reading.utcMs += seconds * 1000;
    m_reading.monotonicMs += seconds * 1000;
    m_reading.boottimeMs += seconds * 1000;
}

void ManualClock::setNow(const WallTime &now)
{
    const WallTime next = wholeSecond(now);
    m_reading.utcMs += m_reading.local.msecsTo(next);
    m_reading.local = next;
}

void ManualClock::shiftWallClock(qint64 seconds)
{
    m_reading.local = m_reading.local.addSecs(seconds);
}

void ManualClock::sleep(qint64 seconds)
{
    m_reading.local = m_reading.local.addSecs(seconds);
    m_reading.utcMs += seconds * 1000;
    m_reading.boottimeMs += seconds * 1000;
}

} // namespace velmora
