#include "browse/taskstate.h"

#include "schedule/schedule.h"
#include "store/taskstore.h"

namespace velmora {

bool setTaskEnabled(TaskStore &store, TaskId id, bool enable, const WallTime &now)
{
    const auto task = store.task(id);
    if (!task)
        return false;
    if (!enable)
        return store.setEnabled(id, false, task->TNextDotime);
    const ScheduleRead schedule = scheduleOf(*task);
    // A rule that cannot be read is enabled with its stored due time, as nothing else comes out.
    const Reschedule decision = schedule
        ? schedule->reschedule(now, From::ThisMinute, HolidayCalendar::current(), parseDateTime(task->TNextDotime))
        : Reschedule {};
    // Finished and enabled together, or neither.
    if (!store.beginBatch())
        return false;
    const bool done = (!decision.finish || store.finishTask(id))
        && store.setEnabled(id, true, decision.next ? dateTimeText(*decision.next) : task->TNextDotime);
    if (!done) {
        store.rollbackBatch();
        return false;
    }
    return store.commitBatch();
}

} // namespace velmora
