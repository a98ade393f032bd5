#pragma once

#include <QStringList>

#include <optional>

namespace velmora {

// `velmora --sync`: one two-way sync of the data folder's store with the calendar of the sync
// settings, without a display. Prints one line: the counts on success (exit code 0), the reason
// on failure (1); 2 for wrong arguments. nullopt when the arguments do not ask for it. Needs a
// QCoreApplication.
[[nodiscard]] std::optional<int> runSyncCommand(const QStringList &arguments);

// Whether the arguments (the program's name first) ask for a sync, looked at before any
// application object is made.
[[nodiscard]] bool isSyncCommand(int argc, char **argv);

} // namespace velmora
