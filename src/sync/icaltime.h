#pragma once

#include "platform/wallclock.h"
#include "sync/icalhandle.h"

#include <QDateTime>

// iCalendar times and the program's wall-clock times, each way.
namespace velmora::ical {

// Written floating (no zone), to the second or as a date.
[[nodiscard]] icaltimetype icalTime(const QDateTime &t, bool withTime);
[[nodiscard]] icaltimetype utcTime(const QDateTime &t);

// A date or a time without a zone: read as the wall-clock time it names.
[[nodiscard]] bool isFloating(const icaltimetype &t);
// The digits as written, whatever the zone; midnight for a date.
[[nodiscard]] WallTime wallOf(const icaltimetype &t);
// The local wall-clock time of an iCalendar time, `shift` seconds later: floating times stay as
// they are written, zoned ones are moved into the system's zone.
[[nodiscard]] WallTime localOf(const icaltimetype &t, qint64 shift = 0);
[[nodiscard]] WallTime toMinute(const WallTime &t);

} // namespace velmora::ical
