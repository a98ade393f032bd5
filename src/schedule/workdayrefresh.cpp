#include "schedule/workdayrefresh.h"

#include "schedule/schedule.h"
#include "store/taskstore.h"

namespace velmora {

bool refreshWorkdayTasks(TaskStore &store, const WallTime &now)
{
    const auto tasks = store.waitingWorkdayTasks();
    if (!tasks)
        return false;
    std::vector<std::pair<TaskId, WallTime>> moves;
    for (const TaskRecord &task : *tasks) {
        const auto stored = parseDateTime(task.TNextDotime);
        if (!task.readable || !stored || MinuteSpan(now, *stored) < 1)
            continue;
        const ScheduleRead schedule = scheduleOf(task);
        if (!schedule)
            continue;
        // The current minute is not the stored time's to give away.
        const NextTime next = schedule->next(now, From::NextMinute, HolidayCalendar::current(), stored);
        if (next.isAt() && next.time != *stored)
            moves.emplace_back(task.ID, next.time);
    }
    if (moves.empty())
        return true;
    if (!store.beginBatch())
        return false;
    for (const auto &[id, next] : moves) {
        if (!store.reschedule(id, next)) {
            store.rollbackBatch();
            return false;
        }
    }
    return store.commitBatch();
}

} // namespace velmora
