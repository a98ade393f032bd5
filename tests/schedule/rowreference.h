#pragma once

// The row functions the typed schedule replaced, kept as they were for the property tests to
// compare it with: each reads the rule's columns of a row on its own.

#include "schedule/nextoccurrence.h"
#include "store/taskrecord.h"

#include <QList>
#include <QTime>

#include <optional>

namespace velmora::reference {

[[nodiscard]] ScheduleRule scheduleRuleOf(const TaskRecord &task);
// Working-day tasks follow HolidayCalendar::current().
[[nodiscard]] NextTime nextDueTime(const TaskRecord &task, int lead, const WallTime &now);
[[nodiscard]] Reschedule rescheduleTask(const TaskRecord &task, int lead, const WallTime &now);

struct FirstDue {
    enum class Kind { At, Expired, Unusable };

    Kind kind = Kind::Unusable;
    WallTime time;
};
[[nodiscard]] FirstDue firstDueTime(const TaskRecord &row, const WallTime &now);

[[nodiscard]] std::optional<QList<QTime>> ringTimesOfDay(const TaskRecord &task);
[[nodiscard]] QList<WallTime> taskOccurrences(const TaskRecord &task, const WallTime &until, int limit);

} // namespace velmora::reference
