#pragma once

#include "platform/wallclock.h"
#include "store/taskrecord.h"

namespace velmora {

// What settling a task brought from elsewhere did to it.
enum class Arrival {
    Due, // due at its next occurrence, or finished already where it came from
    Ended, // its schedule is over: it comes in finished, as the scan would have left it
};

// Readies a task read from a calendar (a file, another calendar) for the store, as a task saved
// in the editor: due at its next occurrence from `now`, so that it never rings at once for a time
// long past; a schedule that is over (a once-only time gone, an end date passed) comes in
// finished rather than being lost. A task without an added time gets `now`.
[[nodiscard]] Arrival settleIncoming(TaskRecord &task, const WallTime &now);

} // namespace velmora
