/*
 * Dates a task at its schedule's first due time after now, or finishes it at now when none
 * remains, and fills an empty added time.
 */
#include "sync/settleincoming.h"

#include "schedule/schedule.h"

namespace velmora {

Arrival settleIncoming(TaskRecord &task, const WallTime &now)
{
    const Schedule::FirstDue due = firstDueOf(task, now, HolidayCalendar::current());
    Arrival arrival = Arrival::Due;
    if (due.kind == Schedule::FirstDue::Kind::At) {
        task.TNextDotime = dateTimeText(due.time);
    } else {
        task.TNextDotime = dateTimeText(now);
        // A task already finished where it came from reports Due, not Ended.
        if (!isFinished(task))
            arrival = Arrival::Ended;
        markFinished(task);
    }
    if (task.Taddtime.isEmpty())
        task.Taddtime = dateTimeText(now);
    return arrival;
}

} // namespace velmora
