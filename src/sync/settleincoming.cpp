#include "sync/settleincoming.h"

#include "edit/tasksave.h"

namespace velmora {

Arrival settleIncoming(TaskRecord &task, const WallTime &now)
{
    const FirstDue due = firstDueTime(task, now);
    Arrival arrival = Arrival::Due;
    if (due.kind == FirstDue::Kind::At) {
        task.TNextDotime = dateTimeText(due.time);
    } else {
        task.TNextDotime = dateTimeText(now);
        if (task.Tspace != 0)
            arrival = Arrival::Ended;
        task.Tspace = 0;
    }
    if (task.Taddtime.isEmpty())
        task.Taddtime = dateTimeText(now);
    return arrival;
}

} // namespace velmora
