#pragma once

#include "platform/clock.h"

#include <QString>

namespace velmora {

// The machine's clocks: local time, real time, and Linux's monotonic and boot-time clocks. Local
// time is real time in the C library's zone, daylight saving included: the zone Qt's local times
// use too. A reading makes no system call.
class SystemClock final : public Clock {
public:
    [[nodiscard]] WallTime now() const override;
    [[nodiscard]] ClockReading read() const override;
};

// The local wall-clock time, whole seconds, at `utcMs` milliseconds since the epoch.
[[nodiscard]] WallTime localWallTime(qint64 utcMs);

// Unless TZ names the zone, the C library looks at /etc/localtime (a stat) at each tzset(), and Qt
// calls tzset() for every local time it works out: several looks a second while the clock shows.
// Named, the zone file is read once and kept until TZ changes.
//
// Names `systemZoneFile` in TZ when TZ is unset. Returns the file the local time comes from: that
// one, or the file TZ names (":/path" or "/path"); empty when TZ names a zone by its name or rule,
// which the program does not follow. Only while no other thread runs: it may change the
// environment.
[[nodiscard]] QString pinLocalZone(const QString &systemZoneFile = QStringLiteral("/etc/localtime"));

// The zone file changed: the C library reads it again, and TZ ends as it was.
void reloadLocalZone();

} // namespace velmora
