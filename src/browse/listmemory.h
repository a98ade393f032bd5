#pragma once

#include "store/taskcodes.h"

#include <optional>

namespace velmora {

// What the task list remembers between its rebuilds: the task last selected, by a mouse button
// released on the list or by the keyboard. It names the task by id, not by row, because a
// rebuild may put the task on another row.
struct ListMemory {
    std::optional<TaskId> lastSelected;

    // Deleting a stored task forgets it, so that a later rebuild selects nothing.
    void clear() { lastSelected.reset(); }
};

} // namespace velmora
