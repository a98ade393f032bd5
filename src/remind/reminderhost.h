#pragma once

#include "schedule/statustext.h"
#include "store/taskcodes.h"
#include "store/taskstore.h"

#include <QString>

namespace velmora {

// What the reminder windows change in the task list. Rows are named by task id ("-N" rows for
// temporary reminders); a call for an id without a list row does nothing.
class ReminderHost {
public:
    virtual ~ReminderHost() = default;
    // Show the status on the item's row, in its text and colour.
    virtual void setRowStatus(TaskId id, TaskStatus status) = 0;
    // Paint the item's row band white again.
    virtual void clearHighlight(TaskId id) = 0;
    // Locked when the first reminder begins to ring, unlocked when the last is answered.
    virtual void setListLocked(bool locked) = 0;
    // An answer could not be saved; it still holds for this run.
    virtual void storeWriteFailed(StoreWrite what) = 0;
};

} // namespace velmora
