#pragma once

#include "platform/wallclock.h"
#include "store/taskrecord.h"
#include "sync/icalhandle.h"

#include <QString>
#include <QStringList>

#include <optional>

// A VEVENT read as a task: its standard properties, and for an event of this program its
// X-VELMORA- fields over them.
namespace velmora {

// COUNT is turned into an end date by counting the occurrences; beyond this it is not.
inline constexpr int MaxCountExpansion = 100'000;

struct Reading {
    TaskRecord task;
    std::optional<QString> problem; // why an event of another program cannot become the task
    QStringList adjustments;
    qint64 alarmShift = 0; // seconds from an occurrence to its ring
    WallTime ringStart;
    std::optional<QString> ownFieldProblem; // a field of this program's that cannot be read
};

// What the event's standard properties say, the X-VELMORA- ones left aside but the lunar date.
// An event without an alarm rings at its start.
[[nodiscard]] Reading readEvent(icalcomponent *event);
// COUNT becomes the date of the last occurrence.
void readCount(icalcomponent *event, Reading &reading);

[[nodiscard]] bool isOwnEvent(icalcomponent *event);
// The task an event of this program describes; none, and why, when a field cannot be read.
[[nodiscard]] std::optional<TaskRecord> ownTask(icalcomponent *event, QString &why);

[[nodiscard]] QString summaryOf(icalcomponent *component);
[[nodiscard]] QString uidOf(icalcomponent *component);
[[nodiscard]] QString ruleText(const icalrecurrencetype &rule);

} // namespace velmora
