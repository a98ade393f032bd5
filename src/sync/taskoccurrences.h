#pragma once

#include "platform/wallclock.h"
#include "store/taskrecord.h"

#include <QList>
#include <QTime>

#include <optional>

namespace velmora {

// The times of day a recurring task rings on each of its days: its time, then the repeats
// within the day, which never cross midnight and end at the stop time (included, as the scan
// does; a once-only task stops before it, and without a stop rings only once). Null when the
// time or the repetition cannot be read.
[[nodiscard]] std::optional<QList<QTime>> ringTimesOfDay(const TaskRecord &task);

// The times the task rings, in order, from its start up to `until` and at most `limit` of
// them: the scan's own calculations followed occurrence by occurrence, as if each were handled
// on time, with the end date applied as the due query applies it (whole days, inclusive).
// At-startup tasks ring at no time of their own and give none.
[[nodiscard]] QList<WallTime> taskOccurrences(const TaskRecord &task, const WallTime &until, int limit);

} // namespace velmora
