#include "platform/linux/systemclock.h"

#include <ctime>

namespace velmora {

namespace {

qint64 milliseconds(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

} // namespace

WallTime SystemClock::now() const
{
    return wholeSecond(wallTimeFromLocal(QDateTime::currentDateTime()));
}

ClockReading SystemClock::read() const
{
    ClockReading reading;
    const QDateTime current = QDateTime::currentDateTime();
    reading.local = wholeSecond(wallTimeFromLocal(current));
    reading.utcMs = current.toMSecsSinceEpoch();
    reading.monotonicMs = milliseconds(CLOCK_MONOTONIC);
    reading.boottimeMs = milliseconds(CLOCK_BOOTTIME);
    return reading;
}

} // namespace velmora
