#pragma once

#include "edit/taskvalidation.h"
#include "platform/prompter.h"
#include "platform/wallclock.h"
#include "store/taskrecord.h"

#include <QString>

#include <optional>

namespace velmora {

class TaskStore;

// Writes the editor's inputs into the columns the editor owns: Tname to TloseDo. ID, Taddtime,
// TNextDotime and TShowstate are left as `row` has them, and so is Tspace2 except for the
// weekly and yearly ways, which are the only ones that use it. A number box that cannot be
// read (possible only where no check looks at it) leaves its column as it was.
[[nodiscard]] TaskRecord applyEditorInputs(TaskRecord row, const EditorInputs &inputs);

// What the editor window does after a save.
enum class AfterSave { KeepEditor, ShowList };

struct SaveOutcome {
    bool saved = false;
    // The row written.
    TaskId id = 0;
    // The one message box to show.
    QString message;
    PromptIcon icon = PromptIcon::Information;
    // Set when a check refused the inputs: where the focus goes and whether to browse.
    std::optional<ValidationFailure> refusal;
    AfterSave next = AfterSave::KeepEditor;
    // The list's remembered selection is dropped once an add passed the checks.
    bool clearLastSelectedRow = false;
};

// The editor's confirm: checks, then inserts (add) or rewrites the edited row (modify) with
// its first due time. Nothing is written unless everything succeeds; a failed write is
// reported as such and the editor stays open with the user's input.
[[nodiscard]] SaveOutcome saveTask(TaskStore &store, const EditorInputs &inputs, const WallTime &now);

} // namespace velmora
