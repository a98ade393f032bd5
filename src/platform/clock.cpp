#include "platform/clock.h"

namespace velmora {

WallTime wholeSecond(const WallTime &t)
{
    const QTime time = t.time();
    return makeWallTime(t.date(), QTime(time.hour(), time.minute(), time.second()));
}

ManualClock::ManualClock(WallTime start)
    : m_now(wholeSecond(start))
{
}

void ManualClock::setNow(const WallTime &now)
{
    m_now = wholeSecond(now);
}

} // namespace velmora
