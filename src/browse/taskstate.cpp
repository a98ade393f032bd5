#include "browse/taskstate.h"

#include "schedule/nextoccurrence.h"
#include "store/taskstore.h"

namespace velmora {

bool setTaskEnabled(TaskStore &store, TaskId id, bool enable, const WallTime &now)
{
    const auto task = store.task(id);
    if (!task)
        return false;
    if (!enable)
        return store.setEnabled(id, false, task->TNextDotime);
    const Reschedule decision = rescheduleTask(*task, 0, now);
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
