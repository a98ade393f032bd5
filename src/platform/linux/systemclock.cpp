#include "platform/linux/systemclock.h"

namespace velmora {

WallTime SystemClock::now() const
{
    return wholeSecond(wallTimeFromLocal(QDateTime::currentDateTime()));
}

} // namespace velmora
