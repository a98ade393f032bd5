#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"
#include "store/taskrecord.h"
#include "store/tempreminderstore.h"

#include <QString>

namespace velmora {

class TaskStore;

// When a task rings next, as the scan will see it: a user checks here that a lunar or working-day
// task falls on the day they expect.
struct NextRing {
    enum class Kind {
        At, // at `time`
        AtStartup, // at the program's next start
        Finished, // never again
        Unknown, // the row holds nothing the scan can use
    };

    Kind kind = Kind::Unknown;
    WallTime time;
    // A disabled task: when it would ring once enabled.
    bool onceEnabled = false;
    // A snoozed temporary reminder is due to the second.
    bool withSeconds = false;
};

// A pending task rings at its stored TNextDotime; a disabled one at the time enabling it would
// store. Either way the end date and the finished mark keep it from ringing, as they
// keep the scan from taking it.
[[nodiscard]] NextRing nextRingOf(const TaskRecord &task, const WallTime &now);
[[nodiscard]] NextRing nextRingOf(const TempReminder &reminder);

// "2027年09月15日 星期三 08:00", "软件启动时", "已完成，不再提醒" …
[[nodiscard]] QString nextRingText(const NextRing &ring);

// The next ring of the task an id names (a stored task above 0, a temporary reminder otherwise);
// unknown when nothing has that id.
[[nodiscard]] NextRing loadNextRing(
    TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now);

} // namespace velmora
