#pragma once

#include "platform/wallclock.h"

namespace velmora {

class TaskStore;

// Working-day tasks store the next time the arrangements of their day gave them; when the
// arrangements change (a new year's file, an update), a waiting task whose next time is no longer
// the next working day is moved, in one transaction. A task due in the current minute or
// earlier is left to the scan, so nothing rings twice or is lost. Returns false when the store
// could not be read or written.
[[nodiscard]] bool refreshWorkdayTasks(TaskStore &store, const WallTime &now);

} // namespace velmora
