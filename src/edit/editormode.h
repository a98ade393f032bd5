#pragma once

namespace velmora {

// Whether the task editor adds a new task or modifies the selected one.
enum class EditorMode { Add, Modify };

} // namespace velmora
