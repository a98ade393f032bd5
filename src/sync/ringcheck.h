#pragma once

#include "sync/eventimport.h"
#include "sync/icalhandle.h"

#include <QString>

#include <optional>

// Whether a task read from an event of another program rings when the event's alarms would:
// libical's expansion of the event against the schedule's own occurrences.
namespace velmora {

// None when the task rings exactly with the event's alarms over the years checked; else why.
// Exception dates that remove nothing are dropped and told among the adjustments.
[[nodiscard]] std::optional<QString> compareRings(icalcomponent *event, Reading &reading);

// A lunar rule maps by RFC 7529's meaning alone: libical's expansion goes through ICU, whose
// Chinese calendar puts some new moons on another day than the official one (the eves of the
// Spring Festivals of 2027 and 2030), so it cannot be the measure. What the mapping cannot
// follow is refused here instead.
[[nodiscard]] std::optional<QString> lunarProblem(icalcomponent *event, const Reading &reading);

} // namespace velmora
