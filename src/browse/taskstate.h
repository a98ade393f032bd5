#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"

namespace velmora {

class TaskStore;

// Stops a stored task, or enables it with a fresh next due time (an occurrence in the current
// minute still counts; a once-only task whose time has passed is finished). A time that cannot
// be computed leaves TNextDotime as it was. False when the task is not in the store.
[[nodiscard]] bool setTaskEnabled(TaskStore &store, TaskId id, bool enable, const WallTime &now);

} // namespace velmora
