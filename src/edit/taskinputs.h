#pragma once

#include "edit/taskvalidation.h"
#include "store/taskrecord.h"

namespace velmora {

// The editor's inputs for modifying `task`: the inverse of applyEditorInputs. The way and its
// details come from the task's schedule; a row whose schedule cannot be read keeps its way where
// it names one (else daily) and the details' defaults. The columns the controls hold even when
// switched off (the end date, the repeat's step, unit and stop) are taken as stored, so that a
// save leaves them as they were. Values no control can take fall back to the defaults.
[[nodiscard]] EditorInputs inputsFromTask(const TaskRecord &task);

} // namespace velmora
