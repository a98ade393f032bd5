#pragma once

#include "platform/wallclock.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class TaskStore;

// What an import or export of a calendar file did, told in one line, with a line for each event
// that was adjusted or left out.
struct CalendarFileOutcome {
    bool ok = false;
    QString summary;
    QStringList details;
};

// Writes every stored task, with its UID, as one iCalendar file; the file is replaced whole or
// not at all. Temporary reminders are never stored, so they stay on this machine.
[[nodiscard]] CalendarFileOutcome exportCalendarFile(TaskStore &store, const QString &path, const WallTime &now);

// Reads an iCalendar file into the store in one transaction: an event whose UID a stored task
// has rewrites that task, any other becomes a new task with the event's UID. Each task's first
// due time is reckoned from `now` as the editor does, so it rings at its next occurrence; an
// event whose time has passed for good is left out and listed.
[[nodiscard]] CalendarFileOutcome importCalendarFile(TaskStore &store, const QString &path, const WallTime &now);

// The summary with at most `maxDetails` of its detail lines, for a message box.
[[nodiscard]] QString outcomeText(const CalendarFileOutcome &outcome, int maxDetails);

// `velmora --export FILE` and `velmora --import FILE`: the store of the data folder, without a
// display or a running instance's windows. The exit code when the arguments ask for one of
// them; nullopt when they do not. Needs a QCoreApplication.
[[nodiscard]] std::optional<int> runCalendarFileCommand(const QStringList &arguments);

// Whether the arguments (the program's name first) ask for a calendar file command, looked at
// before any application object is made.
[[nodiscard]] bool isCalendarFileCommand(int argc, char **argv);

} // namespace velmora
